// Preset files, favourites and the flat preset list. Every file lives under the temporary HOME
// that TestMain sets up, so the user application-data folder here is never the real one.

#include "support/PresetPaths.h"
#include "support/ResourceLimit.h"
#include "support/TestSupport.h"
#include "presets/PresetBox.h"
#include "presets/PresetListing.h"

#include <gtest/gtest.h>


#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // Root property of the parameter state that holds the name of the current preset; the tests
    // write it directly, as a host recall or an undo would, and read it back after every load and
    // save.
    const juce::Identifier currentPresetId ("Current_Selected_Preset");
    // Root property beside the name that records whether the parameters were changed since the
    // named preset was loaded or saved; a fresh save or load brings it back to false.
    const juce::Identifier modifiedId ("Preset_Has_Been_Modified");

    // Must give the same path as the manager's own preset folder, which the first test checks
    // against `manager().presetFolder`; `SetUp` also insists it lies below the home folder before
    // it deletes anything here.
    juce::File presetFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Application Support/Brassock Presets/VastrelV3");
    }

    // The empty case returns at once, so no string is ever built from the data pointer of an empty
    // block; two empty blocks and a missing file all compare equal as "".
    std::string bytesOf (const juce::MemoryBlock& block)
    {
        return block.isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()), block.getSize());
    }

    // A fresh block on every call means nothing from an earlier read can linger; a file that
    // cannot be read gives whatever the block holds, here nothing.
    std::string bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return bytesOf (block);
    }

    // A failed assertion here ends only this helper, not the calling test, so a test goes on and
    // fails later at its own checks.
    void writeBytes (const juce::File& file, const std::string& bytes)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // The old file is removed first because a `juce::FileOutputStream` opened on an existing
        // file writes after its end; without this the new bytes would be appended to the old ones.
        file.deleteFile();

        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (out.write (bytes.data(), bytes.size()));
    }

    // Records a failure that names the id when the parameter state has no such parameter, so a
    // typo in a test shows which id it was.
    juce::RangedAudioParameter& parameter (QuorlinAudioProcessor& processor, const juce::String& id)
    {
        auto* p = processor.apvts->getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Takes the value in the parameter's own units (for example -81 for "knob8"), turns it into
    // the 0..1 form the host uses and sets it as a host change would.
    void setValue (QuorlinAudioProcessor& processor, const juce::String& id, float value)
    {
        auto& p = parameter (processor, id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // Reads the value in the parameter's own units, the same units `setValue` takes, so a test can
    // compare what it set with what a load restored.
    float valueOf (QuorlinAudioProcessor& processor, const juce::String& id)
    {
        return processor.apvts->getRawParameterValue (id)->load();
    }

    using TestSupport::parameterIds;

    // The host's view of the instance: the whole state as the processor hands it to a host, used
    // to prove a failed or cancelled action changed nothing at all.
    juce::MemoryBlock stateBlockOf (QuorlinAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Parses the block as a binary value tree, so it only works because the state block is in that
    // form; the block is not XML, which the block-loading test relies on.
    juce::ValueTree stateTreeOf (QuorlinAudioProcessor& processor)
    {
        const auto block = stateBlockOf (processor);
        return juce::ValueTree::readFromData (block.getData(), block.getSize());
    }

    // "Default.rcp" of a first start: the declaration, a blank line, the root with the two root
    // properties, and the parameters in the order the parameter state keeps its children.
    const std::string defaultPresetText =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<VastrelV3 Current_Selected_Preset=\"Default\" Preset_Has_Been_Modified=\"0\">\r\n"
        "  <PARAM id=\"ComP power\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"EqP power\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"TypeA power\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"TypeB power\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"TypeC power\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"TypeD power\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"knob1\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"knob10\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"knob11\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"knob2\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"knob3\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"knob4\" value=\"20.0\"/>\r\n"
        "  <PARAM id=\"knob5\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"knob6\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"knob7\" value=\"100.0\"/>\r\n"
        "  <PARAM id=\"knob8\" value=\"-10.0\"/>\r\n"
        "  <PARAM id=\"knob9\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"os\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"poweR power\" value=\"1.0\"/>\r\n"
        "</VastrelV3>\r\n";

    /** Records what the manager asked and answers with a prepared file: at once, as a user who
        answers before anything else happens, or, when told to hold, whenever the test says.
    */
    struct DialogScript
    {
        // The file handed back when answers are not held; the default empty file acts as a cancel,
        // which the cancelled-save test relies on without setting it.
        juce::File answer;
        // Counted separately so a test can prove that a load of an existing file, even an
        // unreadable one, never opens a dialog.
        int saveRequests = 0, openRequests = 0;
        juce::String title, pattern;
        // The initial file of a save dialog or the initial folder of an open dialog, whichever was
        // asked last.
        juce::File shownFile;
        // When true, the answer callback is kept instead of called, so the test can look at the
        // state while the dialog is still open.
        bool holdAnswers = false;
        // The kept callback; a test takes it out and calls it once to answer, and clears it before
        // each new request so it can tell that a request stored one.
        PresetFileChooser::Answer heldAnswer;
    };

    class ScriptedFileChooser final : public PresetFileChooser
    {
    public:
        // Keeps only a reference to the script; the fixture declares `dialogs` before `processor`,
        // so the script outlives the processor and its chooser.
        explicit ScriptedFileChooser (DialogScript& scriptToUse) : script (scriptToUse) {}

        void chooseFileToSave (const juce::String& title, const juce::File& initialFile, const juce::String& pattern, Answer onChosen) override
        {
            ++script.saveRequests;
            record (title, initialFile, pattern, std::move (onChosen));
        }

        void chooseFileToOpen (const juce::String& title, const juce::File& initialFolder, const juce::String& pattern, Answer onChosen) override
        {
            ++script.openRequests;
            record (title, initialFolder, pattern, std::move (onChosen));
        }

    private:
        // Both kinds of request end here after counting; without holding, the answer runs before
        // the chooser call returns, as a user who answers before anything else happens.
        void record (const juce::String& title, const juce::File& shown, const juce::String& pattern, Answer onChosen)
        {
            script.title = title;
            script.shownFile = shown;
            script.pattern = pattern;

            if (script.holdAnswers)
                script.heldAnswer = std::move (onChosen);
            else
                onChosen (script.answer);
        }

        DialogScript& script;
    };

    /** Each test starts without a preset folder and builds its instance when it is ready. */
    class PresetFiles : public ::testing::Test
    {
    protected:
        // The two guards must pass before anything is deleted: the folder has to be under the home
        // folder and that home under /tmp, so a run outside the test home stops here.
        void SetUp() override
        {
            ASSERT_TRUE (presetFolder().isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)));
            ASSERT_TRUE (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().startsWith ("/tmp/"));

            // A folder that an earlier test left read-only is made writable again first, otherwise
            // its deletion could fail and the next check would stop the test.
            presetFolder().setReadOnly (false, true);
            presetFolder().deleteRecursively();
            ASSERT_FALSE (presetFolder().exists());
        }

        // The processor goes first, while the script it points to is still alive, and the folder
        // is made writable so the next `SetUp` can delete it.
        void TearDown() override
        {
            processor.reset();
            presetFolder().setReadOnly (false, true);
        }

        // The processor is built before the scripted chooser is set, so any work done while it is
        // constructed (creating the folder and "Default.rcp") runs without the script; only later
        // requests reach it.
        void start()
        {
            processor = std::make_unique<QuorlinAudioProcessor>();
            manager().setFileChooser (std::make_unique<ScriptedFileChooser> (dialogs));
        }

        ProcessorPresetManager& manager()       { return *processor->presetManager; }
        // A handle onto the processor's own state tree, so properties set through it change the
        // live state.
        juce::ValueTree state()                 { return processor->apvts->state; }
        juce::File preset (const char* path)    { return presetFolder().getChildFile (path); }

        // Sets both root properties with no undo manager, as a host recall or an edit would,
        // without any load or save.
        void setNameAndFlag (const juce::String& name, bool modified)
        {
            state().setProperty (currentPresetId, name, nullptr);
            state().setProperty (modifiedId, modified, nullptr);
        }

        DialogScript dialogs;
        std::unique_ptr<QuorlinAudioProcessor> processor;
    };
}

//==============================================================================
TEST_F (PresetFiles, FirstStartCreatesTheFolderAndWritesDefault)
{
    start();

    EXPECT_TRUE (presetFolder().isDirectory());
    // Compared byte for byte, so line ends, attribute order and the order of the PARAM children
    // all count.
    EXPECT_EQ (bytesOf (preset ("Default.rcp")), defaultPresetText);
    EXPECT_EQ (state()[currentPresetId].toString(), "Default");
    EXPECT_FALSE ((bool) state()[modifiedId]);
    EXPECT_EQ (manager().presetExtension, ".rcp");
    EXPECT_EQ (manager().presetFolder, presetFolder());
}

TEST_F (PresetFiles, StartWithDefaultPresentWritesNothingAndReadsFavourites)
{
    const std::string handMade = "<VastrelV3 Current_Selected_Preset=\"Mine\"/>";
    writeBytes (preset ("Default.rcp"), handMade);
    writeBytes (preset ("Favorites.txt"), "User/A.rcp\r\nB.rcp\r\n");

    // A modification time far in the past shows whether the start rewrote the file even when it
    // wrote the same bytes.
    const auto longAgo = juce::Time (2001, 0, 1, 0, 0);
    ASSERT_TRUE (preset ("Default.rcp").setLastModificationTime (longAgo));

    start();

    EXPECT_EQ (bytesOf (preset ("Default.rcp")), handMade);
    EXPECT_EQ (preset ("Default.rcp").getLastModificationTime(), longAgo);
    // Two entries, "Default.rcp" and "Favorites.txt": the start adds no file of its own when
    // "Default.rcp" is already there.
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
    // "Default" although the existing file stores "Mine", so the start does not take the name from
    // that file.
    EXPECT_EQ (state()[currentPresetId].toString(), "Default");
    EXPECT_EQ (manager().favoritesManager->favorites, juce::StringArray ({ "User/A.rcp", "B.rcp" }));
}

TEST_F (PresetFiles, DefaultThatIsAFolderKeepsWhatItHolds)
{
    writeBytes (preset ("Default.rcp/Inner.rcp"), "inner");

    start();

    EXPECT_TRUE (preset ("Default.rcp").isDirectory());
    EXPECT_EQ (bytesOf (preset ("Default.rcp/Inner.rcp")), "inner");
    // Only the folder named "Default.rcp" is left: the start writes no preset beside it and leaves
    // what it holds as it was.
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (state()[currentPresetId].toString(), "Default");
    EXPECT_FALSE ((bool) state()[modifiedId]);
}

TEST_F (PresetFiles, SaveWritesTheNewestValuesByteForByte)
{
    start();
    // The name and flag before the save differ from what the save must leave, so the checks at the
    // end prove the save replaced both.
    setNameAndFlag ("Before", true);

    // Set just before the save, without a timer tick in between.
    setValue (*processor, "ComP power", 0.0f);
    setValue (*processor, "TypeA power", 0.0f);
    setValue (*processor, "TypeC power", 1.0f);
    setValue (*processor, "os", 2.0f);
    setValue (*processor, "knob1", 24.0f);
    setValue (*processor, "knob3", -10.0f);
    setValue (*processor, "knob7", 0.0f);
    setValue (*processor, "knob8", -81.0f);
    setValue (*processor, "knob9", 3.0f);
    setValue (*processor, "knob10", 6.0f);
    setValue (*processor, "knob11", 2.0f);

    // A name this long pushes the second root attribute past the 60-character wrap.
    const auto file = preset ("Warm Tape Bus With Gentle Glue And Air.rcp");
    // With a file given, the save writes straight to it with no dialog, taking the name from the
    // file name without its extension.
    manager().savePresetInternal (file);

    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<VastrelV3 Current_Selected_Preset=\"Warm Tape Bus With Gentle Glue And Air\"\r\n"
        "           Preset_Has_Been_Modified=\"0\">\r\n"
        "  <PARAM id=\"ComP power\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"EqP power\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"TypeA power\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"TypeB power\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"TypeC power\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"TypeD power\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"knob1\" value=\"24.0\"/>\r\n"
        "  <PARAM id=\"knob10\" value=\"6.0\"/>\r\n"
        "  <PARAM id=\"knob11\" value=\"2.0\"/>\r\n"
        "  <PARAM id=\"knob2\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"knob3\" value=\"-10.0\"/>\r\n"
        "  <PARAM id=\"knob4\" value=\"20.0\"/>\r\n"
        "  <PARAM id=\"knob5\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"knob6\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"knob7\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"knob8\" value=\"-81.0\"/>\r\n"
        "  <PARAM id=\"knob9\" value=\"3.0\"/>\r\n"
        "  <PARAM id=\"os\" value=\"2.0\"/>\r\n"
        "  <PARAM id=\"poweR power\" value=\"1.0\"/>\r\n"
        "</VastrelV3>\r\n";

    // Besides the new values, the root element breaks after the long name and lines the second
    // attribute up under the first.
    EXPECT_EQ (bytesOf (file), expected);
    EXPECT_EQ (state()[currentPresetId].toString(), "Warm Tape Bus With Gentle Glue And Air");
    EXPECT_FALSE ((bool) state()[modifiedId]);
}

TEST_F (PresetFiles, SavingOntoAnExistingNameReplacesIt)
{
    start();
    const auto file = preset ("User/Lead.rcp");
    // The sub-folder is made by hand because a save into a missing "User" folder writes nothing,
    // as a later test shows.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    setValue (*processor, "knob9", 2.0f);
    manager().savePresetInternal (file);

    setNameAndFlag ("Something Else", true);
    setValue (*processor, "knob9", 5.0f);
    // The second save goes to the same file while the name is "Something Else", so the stored and
    // current name must come from the file, "Lead", not from the state.
    manager().savePresetInternal (file);

    const auto saved = juce::ValueTree::fromXml (file.loadFileAsString());
    EXPECT_EQ (saved["Current_Selected_Preset"].toString(), "Lead");
    EXPECT_EQ (saved["Preset_Has_Been_Modified"].toString(), "0");
    EXPECT_EQ (saved.getChildWithProperty ("id", "knob9")["value"].toString(), "5.0");
    // A single file in "User": replacing leaves no copy or temporary file behind.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (state()[currentPresetId].toString(), "Lead");
}

TEST_F (PresetFiles, LoadRestoresEveryParameterAndTheNameStoredInside)
{
    start();
    const auto ids = parameterIds (*processor);
    // All 19 parameters of the instance take part, so a parameter missed by the save or the load
    // shows up below.
    ASSERT_EQ (ids.size(), 19);

    std::vector<float> saved;

    for (const auto& id : ids)
    {
        // The same normalised 0.75 gives each parameter a value of its own range; the real value
        // it lands on is what the load must restore.
        parameter (*processor, id).setValueNotifyingHost (0.75f);
        saved.push_back (valueOf (*processor, id));
    }

    manager().savePresetInternal (preset ("Bright.rcp"));
    // Renaming the file proves the loaded name comes from inside the file: it loads as "Bright",
    // not "Renamed".
    ASSERT_TRUE (preset ("Bright.rcp").moveFileTo (preset ("Renamed.rcp")));

    for (const auto& id : ids)
        parameter (*processor, id).setValueNotifyingHost (0.25f);

    setNameAndFlag ("Other", true);
    manager().loadPreset (preset ("Renamed.rcp"));

    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ (valueOf (*processor, ids[i]), saved[(size_t) i]) << ids[i];

    EXPECT_EQ (state()[currentPresetId].toString(), "Bright");
    EXPECT_FALSE ((bool) state()[modifiedId]);
    EXPECT_EQ (state().getType().toString(), "VastrelV3");
    EXPECT_EQ (dialogs.openRequests, 0);
}

TEST_F (PresetFiles, CurrentNameAndFlagAreTheStatesRootProperties)
{
    start();
    EXPECT_EQ (manager().getCurrentPresetName(), "Default");
    EXPECT_FALSE (manager().isCurrentPresetModified());

    setNameAndFlag ("Mid B", true);
    EXPECT_EQ (manager().getCurrentPresetName(), "Mid B");
    EXPECT_TRUE (manager().isCurrentPresetModified());

    // Clears the name and sets the flag to false, but keeps the flag property on the state instead
    // of removing it.
    manager().forgetCurrentPreset();
    EXPECT_EQ (state()[currentPresetId].toString(), "");
    EXPECT_FALSE ((bool) state()[modifiedId]);
    EXPECT_TRUE (state().hasProperty (modifiedId));
}

TEST_F (PresetFiles, HandEditedRootPropertiesAreTakenAsTheyAre)
{
    struct Case
    {
        const char* text;
        bool hasName, hasFlag;
        const char* name;
        bool flag;
    };

    // Root element names other than the tree type are accepted; the state keeps its own type.
    const Case cases[] = {
        { "<Anything><PARAM id=\"knob9\" value=\"4\"/></Anything>", false, false, "", false },
        { "<VastrelV3 Preset_Has_Been_Modified=\"1\" Current_Selected_Preset=\"Edited\">"
          "<PARAM id=\"knob9\" value=\"4\"/></VastrelV3>", true, true, "Edited", true },
        { "<VastrelV3 Current_Selected_Preset=\"Only Name\"><PARAM id=\"knob9\" value=\"4\"/></VastrelV3>",
          true, false, "Only Name", false },
    };

    start();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Every case starts from the same name, flag and "knob9" value, so a property that is
        // absent afterwards was removed by the load itself.
        setNameAndFlag ("Before", false);
        setValue (*processor, "knob9", 1.0f);
        writeBytes (preset ("Edited.rcp"), c.text);

        manager().loadPreset (preset ("Edited.rcp"));

        // Even when the file's root is "Anything", the state keeps its own type and only takes the
        // properties and parameter values.
        EXPECT_EQ (state().getType().toString(), "VastrelV3");
        // The root properties follow the file exactly: a file without a name leaves no name
        // property, although "Before" was set just before.
        EXPECT_EQ (state().hasProperty (currentPresetId), c.hasName);
        EXPECT_EQ (state().hasProperty (modifiedId), c.hasFlag);
        EXPECT_EQ (state()[currentPresetId].toString(), c.name);
        EXPECT_EQ ((bool) state()[modifiedId], c.flag);
        EXPECT_EQ (valueOf (*processor, "knob9"), 4.0f);
    }
}

TEST_F (PresetFiles, ParametersMissingFromTheFileKeepTheirValuesAndStayLive)
{
    start();
    setValue (*processor, "knob1", 12.0f);
    setValue (*processor, "knob8", -20.0f);
    writeBytes (preset ("Partial.rcp"),
                "<VastrelV3 Current_Selected_Preset=\"Partial\" Preset_Has_Been_Modified=\"0\">\r\n"
                "  <PARAM id=\"knob9\" value=\"4.0\"/>\r\n"
                "</VastrelV3>\r\n");

    manager().loadPreset (preset ("Partial.rcp"));

    // "knob1" is not in the file and keeps 12, so a missing PARAM leaves the parameter as it was
    // rather than resetting it.
    EXPECT_EQ (valueOf (*processor, "knob1"), 12.0f);
    EXPECT_EQ (valueOf (*processor, "knob9"), 4.0f);
    EXPECT_EQ (valueOf (*processor, "knob8"), -20.0f);

    // After a partial load each parameter still has exactly one PARAM child in the state, none
    // lost and none doubled.
    for (const auto& id : parameterIds (*processor))
    {
        int children = 0;

        for (const auto& child : state())
            children += child["id"].toString() == id ? 1 : 0;

        EXPECT_EQ (children, 1) << id;
    }

    // Changes after the load must reach the host state and the next preset.
    setValue (*processor, "knob1", 6.0f);
    // A change after the load shows up in the host's state, which would not happen if the load had
    // cut the parameter off from its child in the tree.
    EXPECT_EQ (stateTreeOf (*processor).getChildWithProperty ("id", "knob1")["value"].toString(), "6.0");

    manager().savePresetInternal (preset ("Partial Again.rcp"));
    EXPECT_TRUE (bytesOf (preset ("Partial Again.rcp")).find ("<PARAM id=\"knob1\" value=\"6.0\"/>\r\n") != std::string::npos);
}

TEST_F (PresetFiles, NonXmlFileHoldingAStateBlockRestoresIt)
{
    start();
    setValue (*processor, "knob10", 5.0f);
    setValue (*processor, "EqP power", 0.0f);
    setNameAndFlag ("From Block", true);
    const auto block = stateBlockOf (*processor);
    // The raw state block, not XML, is written as the preset, so the load has to recognise the
    // binary form as well.
    writeBytes (preset ("Block.rcp"), bytesOf (block));

    setValue (*processor, "knob10", 1.0f);
    setValue (*processor, "EqP power", 1.0f);
    setNameAndFlag ("Other", false);

    manager().loadPreset (preset ("Block.rcp"));

    EXPECT_EQ (valueOf (*processor, "knob10"), 5.0f);
    EXPECT_EQ (valueOf (*processor, "EqP power"), 0.0f);
    EXPECT_EQ (state()[currentPresetId].toString(), "From Block");
    // Name and flag come out of the block too, here "From Block" and true, not from the file name.
    EXPECT_TRUE ((bool) state()[modifiedId]);
}

TEST_F (PresetFiles, UnreadableFilesChangeNothing)
{
    auto broken = defaultPresetText;
    // Replaces the six characters `"20.0"` with the five characters `"20.0`, which leaves one
    // attribute value without its closing quote.
    broken.replace (broken.find ("\"20.0\""), 6, "\"20.0");

    const std::pair<const char*, std::string> cases[] = {
        { "zero bytes", std::string() },
        { "empty type name", std::string ("\0\x01\x02\x03", 4) },
        { "foreign bytes", "this is no preset at all" },
        { "unmatched quote", broken },
        { "cut short", defaultPresetText.substr (0, defaultPresetText.size() / 2) },
        { "missing end tag", defaultPresetText.substr (0, defaultPresetText.find ("</VastrelV3>")) },
    };

    start();
    setValue (*processor, "knob4", 40.0f);
    setNameAndFlag ("Keep", true);
    // One snapshot for all cases: each failed load must leave the whole state, name and flag
    // included, exactly as it was.
    const auto before = stateBlockOf (*processor);

    for (const auto& [what, bytes] : cases)
    {
        SCOPED_TRACE (what);
        writeBytes (preset ("Broken.rcp"), bytes);

        manager().loadPreset (preset ("Broken.rcp"));

        EXPECT_EQ (stateBlockOf (*processor), before);
        EXPECT_EQ (valueOf (*processor, "knob4"), 40.0f);
        EXPECT_EQ (state()[currentPresetId].toString(), "Keep");
        EXPECT_TRUE ((bool) state()[modifiedId]);
    }

    // An existing file that cannot be read is not handled by asking for another one.
    EXPECT_EQ (dialogs.openRequests, 0);
}

//==============================================================================
TEST_F (PresetFiles, SaveWithoutAFileAsksWhereToWrite)
{
    start();
    ASSERT_TRUE (preset ("User").createDirectory());
    setValue (*processor, "knob9", 4.0f);

    dialogs.answer = preset ("User/Chosen.rcp");
    // An empty file means no target, so the save asks where to write.
    manager().savePresetInternal ({});

    EXPECT_EQ (dialogs.saveRequests, 1);
    EXPECT_EQ (dialogs.title, "Choose output file location...");
    // The suggested file is in the top of the preset folder, although a "User" folder exists.
    EXPECT_EQ (dialogs.shownFile, preset ("New Preset.rcp"));
    EXPECT_EQ (dialogs.pattern, "*.rcp");
    EXPECT_EQ (juce::ValueTree::fromXml (preset ("User/Chosen.rcp").loadFileAsString())
                   .getChildWithProperty ("id", "knob9")["value"].toString(),
               "4.0");
    // The name is taken from the chosen file name, "Chosen".
    EXPECT_EQ (state()[currentPresetId].toString(), "Chosen");

    // The framework's bracket numbering puts no space before the bracket.
    writeBytes (preset ("New Preset.rcp"), "taken");
    manager().savePresetInternal ({});
    EXPECT_EQ (dialogs.shownFile, preset ("New Preset(2).rcp"));

    writeBytes (preset ("New Preset(2).rcp"), "taken");
    manager().savePresetInternal ({});
    EXPECT_EQ (dialogs.shownFile, preset ("New Preset(3).rcp"));
}

TEST_F (PresetFiles, CancelledSaveDialogChangesNothing)
{
    start();
    setNameAndFlag ("Keep", true);
    const auto before = stateBlockOf (*processor);

    // The script's answer is still the empty file, which the save treats as a cancel.
    manager().savePresetInternal ({});

    EXPECT_EQ (dialogs.saveRequests, 1);
    EXPECT_EQ (stateBlockOf (*processor), before);
    // Only "Default.rcp" remains in the folder, so the cancelled save wrote nothing.
    EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size(), 1);
}

TEST_F (PresetFiles, LoadWithoutAnExistingFileAsksWhichToLoad)
{
    start();
    setValue (*processor, "knob11", 6.0f);
    manager().savePresetInternal (preset ("Picked.rcp"));

    // Both no file and a file that does not exist lead to the open dialog.
    const juce::File asked[] = { juce::File(), preset ("Gone.rcp") };

    for (const auto& file : asked)
    {
        SCOPED_TRACE (file.getFullPathName());

        setValue (*processor, "knob11", 1.0f);
        setNameAndFlag ("Keep", true);
        const auto before = stateBlockOf (*processor);

        // Resets the counters and sets the answer back to the empty file, so the first load of
        // each round is a cancel.
        dialogs = {};
        manager().loadPreset (file);

        EXPECT_EQ (dialogs.openRequests, 1);
        EXPECT_EQ (dialogs.title, "Choose preset...");
        EXPECT_EQ (dialogs.shownFile, presetFolder());
        EXPECT_EQ (dialogs.pattern, "*.rcp");
        EXPECT_EQ (stateBlockOf (*processor), before);

        dialogs.answer = preset ("Picked.rcp");
        // The same call again, now answered with an existing preset, loads it.
        manager().loadPreset (file);

        EXPECT_EQ (valueOf (*processor, "knob11"), 6.0f);
        EXPECT_EQ (state()[currentPresetId].toString(), "Picked");
    }
}

// The dialogs answer after the call has returned: nothing changes while one is open; a
// confirmed answer then loads or saves, and a cancel changes nothing.
TEST_F (PresetFiles, FileDialogsAnswerAfterTheCallHasReturned)
{
    start();
    setValue (*processor, "knob11", 6.0f);
    manager().savePresetInternal (preset ("Picked.rcp"));
    setValue (*processor, "knob11", 1.0f);
    setNameAndFlag ("Keep", true);
    // From here on every answer waits until the test gives it.
    dialogs.holdAnswers = true;

    struct Row { const char* what; bool save; const char* answer; const char* name; };

    const Row rows[] = {
        { "open, cancelled",  false, nullptr,      "Keep" },
        { "save, cancelled",  true,  nullptr,      "Keep" },
        { "open, confirmed",  false, "Picked.rcp", "Picked" },
        { "save, confirmed",  true,  "Later.rcp",  "Later" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto before = stateBlockOf (*processor);
        const auto filesBefore = presetFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size();
        // Cleared first, so the check below proves that this row's own call stored a callback.
        dialogs.heldAnswer = nullptr;

        if (row.save)
            manager().savePresetInternal ({});
        else
            manager().loadPreset (preset ("Gone.rcp"));

        ASSERT_TRUE (dialogs.heldAnswer != nullptr);
        EXPECT_EQ (dialogs.title, row.save ? "Choose output file location..." : "Choose preset...");
        // Nothing changes while the dialog waits, not even for a save.
        EXPECT_EQ (stateBlockOf (*processor), before);

        // The callback is taken out and the field cleared before it is called; a row without an
        // answer passes the empty file, which cancels.
        std::exchange (dialogs.heldAnswer, nullptr) (row.answer != nullptr ? preset (row.answer) : juce::File());
        EXPECT_EQ (state()[currentPresetId].toString(), row.name);

        if (row.answer == nullptr)
        {
            EXPECT_EQ (stateBlockOf (*processor), before);
            EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size(), filesBefore);
        }
    }

    // The value 6 comes from the confirmed open of "Picked.rcp"; the save after it writes that
    // value to "Later.rcp".
    EXPECT_EQ (valueOf (*processor, "knob11"), 6.0f);
    EXPECT_TRUE (preset ("Later.rcp").existsAsFile());
    EXPECT_EQ (manager().sourceFileOf ("Later"), preset ("Later.rcp"));
}

// The file a preset came from is known while the current name is the one that file gave.
TEST_F (PresetFiles, SourceFileFollowsLoadsAndSavesWhileTheirNameHolds)
{
    start();
    // At first start the manager already knows where "Default" came from.
    EXPECT_EQ (manager().sourceFileOf ("Default"), preset ("Default.rcp"));

    manager().savePresetInternal (preset ("User/Mine.rcp"));
    // Without a "User" folder the save writes nothing, so no source file is remembered for "Mine".
    EXPECT_EQ (manager().sourceFileOf ("Mine"), juce::File()) << "no \"User\" folder, nothing written";

    ASSERT_TRUE (preset ("User").createDirectory());
    manager().savePresetInternal (preset ("User/Mine.rcp"));
    EXPECT_EQ (manager().sourceFileOf ("Mine"), preset ("User/Mine.rcp"));
    EXPECT_EQ (manager().sourceFileOf ("Other"), juce::File());
    // A name that no load or save gave, and the empty name, both give the empty file.
    EXPECT_EQ (manager().sourceFileOf (""), juce::File());

    // A file renamed on disk loads under the name stored inside it.
    ASSERT_TRUE (preset ("User/Mine.rcp").copyFileTo (preset ("Renamed.rcp")));
    // A copy, so both files exist; the source follows the load to "Renamed.rcp" under the name
    // "Mine" stored inside.
    manager().loadPreset (preset ("Renamed.rcp"));
    EXPECT_EQ (state()[currentPresetId].toString(), "Mine");
    EXPECT_EQ (manager().sourceFileOf ("Mine"), preset ("Renamed.rcp"));

    // A file that loads nothing is not where the current preset came from.
    writeBytes (preset ("Broken.rcp"), "this is no preset at all");
    // A load that fails leaves the remembered source as it was.
    manager().loadPreset (preset ("Broken.rcp"));
    EXPECT_EQ (manager().sourceFileOf ("Mine"), preset ("Renamed.rcp"));

    preset ("Renamed.rcp").deleteFile();
    // Once the remembered file is gone from disk, no source file is given for the name.
    EXPECT_EQ (manager().sourceFileOf ("Mine"), juce::File());
}

//==============================================================================
namespace
{
    // Tries to create a file to learn whether the folder's permissions bind the user running the
    // tests; the probe is removed again either way.
    bool canCreateFileIn (const juce::File& folder)
    {
        const auto probe = folder.getChildFile ("probe");
        const auto created = probe.create().wasOk();
        probe.deleteFile();
        return created;
    }
}

TEST_F (PresetFiles, FailedSaveKeepsTheOldFileTheNameAndTheFlag)
{
    if (! TestSupport::checksRunWithoutFileHandles)
        GTEST_SKIP() << "the sanitizer's check of dynamic types needs file handles of its own";

    start();
    // "Keep.rcp" must exist first so the second failing save is a replacement, not a new file.
    manager().savePresetInternal (preset ("Keep.rcp"));
    const auto oldDefault = bytesOf (preset ("Default.rcp"));
    const auto oldKeep = bytesOf (preset ("Keep.rcp"));

    setValue (*processor, "knob9", 5.0f);
    setNameAndFlag ("Current", true);
    const auto before = stateBlockOf (*processor);

    // Into a "folder" that is a regular file.
    manager().savePresetInternal (preset ("Default.rcp/Inside.rcp"));

    {
        // Onto an existing preset while the temporary file cannot be created.
        TestSupport::ResourceLimit noFiles (RLIMIT_NOFILE, 0);
        ASSERT_TRUE (noFiles.applied);
        manager().savePresetInternal (preset ("Keep.rcp"));
    }

    // The failed saves keep the whole state, including the name "Current" and the true flag, which
    // a successful save would have replaced.
    EXPECT_EQ (stateBlockOf (*processor), before);
    EXPECT_EQ (state()[currentPresetId].toString(), "Current");
    EXPECT_TRUE ((bool) state()[modifiedId]);
    EXPECT_EQ (bytesOf (preset ("Default.rcp")), oldDefault);
    EXPECT_EQ (bytesOf (preset ("Keep.rcp")), oldKeep);
    // Still two files, "Default.rcp" and "Keep.rcp": no temporary or partial file remains.
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (PresetFiles, WriteCutShortLeavesTheOldFilesWhole)
{
    start();
    manager().savePresetInternal (preset ("Keep.rcp"));
    auto& favourites = *manager().favoritesManager;
    // Two toggles write "Keep.rcp\r\nDefault.rcp\r\n" (23 bytes) into the favourites file, the
    // bytes that must survive below.
    favourites.toggleFavorite (preset ("Keep.rcp"));
    favourites.toggleFavorite (preset ("Default.rcp"));
    const auto oldKeep = bytesOf (preset ("Keep.rcp"));
    const auto oldFavourites = bytesOf (favourites.favoritesFile);
    setNameAndFlag ("Current", true);

    {
        // Files may grow to at most 64 bytes: a preset is longer than that, and the new favourites
        // file would be 23 + 52 + 2 = 77 bytes, so both writes get cut off.
        TestSupport::ResourceLimit cutShort (RLIMIT_FSIZE, 64);
        ASSERT_TRUE (cutShort.applied);
        manager().savePresetInternal (preset ("Keep.rcp"));
        favourites.toggleFavorite (preset ("Another preset with a much longer name than fits.rcp"));
    }

    EXPECT_EQ (bytesOf (preset ("Keep.rcp")), oldKeep);
    EXPECT_EQ (bytesOf (favourites.favoritesFile), oldFavourites);
    EXPECT_EQ (state()[currentPresetId].toString(), "Current");
    EXPECT_TRUE ((bool) state()[modifiedId]);
}

TEST_F (PresetFiles, ReadOnlyFolderLosesNothing)
{
    start();
    manager().savePresetInternal (preset ("Keep.rcp"));
    const auto oldKeep = bytesOf (preset ("Keep.rcp"));
    ASSERT_TRUE (presetFolder().setReadOnly (true));

    // When the user is root the read-only folder still accepts files, so the test cannot show
    // anything here and is skipped.
    if (canCreateFileIn (presetFolder()))
        GTEST_SKIP() << "folder permissions do not bind this user (root); FailedSaveKeepsTheOldFileTheNameAndTheFlag "
                        "makes the write fail in ways that do";

    setNameAndFlag ("Current", true);
    manager().savePresetInternal (preset ("Keep.rcp"));
    manager().savePresetInternal (preset ("New.rcp"));

    EXPECT_EQ (bytesOf (preset ("Keep.rcp")), oldKeep);
    // The save of a new file into the read-only folder creates nothing at all.
    EXPECT_FALSE (preset ("New.rcp").exists());
    EXPECT_EQ (state()[currentPresetId].toString(), "Current");
    EXPECT_TRUE ((bool) state()[modifiedId]);
}

//==============================================================================
namespace
{
    // Works on its own folder below home, two levels under `base`, apart from the preset folder of
    // the processor tests.
    class FavoritesFile : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Each test starts with an empty folder and no favourites file.
            folder.deleteRecursively();
            ASSERT_TRUE (folder.createDirectory());
        }

        const juce::File base = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("favourites-test");
        const juce::File folder = base.getChildFile ("Presets/VastrelV3");
        const juce::File file = folder.getChildFile ("Favorites.txt");
    };
}

TEST_F (FavoritesFile, ReadsTrimmedLinesAndRewritesThemCanonically)
{
    // Mixed CR, LF and CR LF ends, blank lines, spaces and a tab around entries, a repeated entry
    // and a last line without an end.
    writeBytes (file, "User/A.rcp\r\n\r\n  B.rcp  \n\r\t C.rcp \rUser/A.rcp\n   \nLast.rcp");

    FavoritesManager favourites (folder);
    EXPECT_EQ (favourites.favoritesFile, file);
    // Entries are trimmed, blank lines dropped and the repeat kept, in file order.
    EXPECT_EQ (favourites.favorites, juce::StringArray ({ "User/A.rcp", "B.rcp", "C.rcp", "User/A.rcp", "Last.rcp" }));

    // Case matters: this is another entry.
    favourites.toggleFavorite (folder.getChildFile ("user/a.rcp"));
    EXPECT_EQ (bytesOf (file), "User/A.rcp\r\nB.rcp\r\nC.rcp\r\nUser/A.rcp\r\nLast.rcp\r\nuser/a.rcp\r\n");

    // Removing "User/A.rcp" takes out both copies of it, leaving four of the six entries.
    favourites.toggleFavorite (folder.getChildFile ("User/A.rcp"));
    EXPECT_EQ (bytesOf (file), "B.rcp\r\nC.rcp\r\nLast.rcp\r\nuser/a.rcp\r\n");
    EXPECT_EQ (favourites.favorites, juce::StringArray ({ "B.rcp", "C.rcp", "Last.rcp", "user/a.rcp" }));
}

TEST_F (FavoritesFile, ToggleTwiceRestoresTheFile)
{
    const std::string canonical = "B.rcp\r\nUser/A.rcp\r\n";
    writeBytes (file, canonical);
    FavoritesManager favourites (folder);

    // Adding and then removing the same preset gives back the original bytes exactly.
    favourites.toggleFavorite (folder.getChildFile ("Factory/Pad.rcp"));
    EXPECT_EQ (bytesOf (file), canonical + "Factory/Pad.rcp\r\n");

    favourites.toggleFavorite (folder.getChildFile ("Factory/Pad.rcp"));
    EXPECT_EQ (bytesOf (file), canonical);
}

TEST_F (FavoritesFile, MissingFileStartsEmptyAndEmptiesToAnEmptyFile)
{
    FavoritesManager favourites (folder);
    EXPECT_TRUE (favourites.favorites.isEmpty());

    // A first toggle without a favourites file creates it.
    favourites.toggleFavorite (folder.getChildFile ("Default.rcp"));
    EXPECT_EQ (bytesOf (file), "Default.rcp\r\n");

    favourites.toggleFavorite (folder.getChildFile ("Default.rcp"));
    // Removing the last entry leaves an empty file rather than removing it.
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);
}

TEST_F (FavoritesFile, PresetOutsideTheFolderIsStoredWithDotDots)
{
    FavoritesManager favourites (folder);
    favourites.toggleFavorite (base.getChildFile ("Elsewhere/Outside.rcp"));

    // The folder is `base/Presets/VastrelV3`, two levels below `base`, so a preset in
    // `base/Elsewhere` is stored as two ".." steps and then its path.
    EXPECT_EQ (favourites.favorites, juce::StringArray ({ "../../Elsewhere/Outside.rcp" }));
    EXPECT_EQ (bytesOf (file), "../../Elsewhere/Outside.rcp\r\n");
}

TEST_F (FavoritesFile, IsFavoriteAsksAboutOneFileOfTheList)
{
    writeBytes (file, "User/A.rcp\r\nB.rcp\r\n../../Elsewhere/Outside.rcp\r\n");
    FavoritesManager favourites (folder);

    struct Row { juce::File preset; bool favourite; };

    const Row rows[] = {
        { folder.getChildFile ("User/A.rcp"),            true },
        { folder.getChildFile ("B.rcp"),                 true },
        { base.getChildFile ("Elsewhere/Outside.rcp"),   true },
        { folder.getChildFile ("A.rcp"),                 false },   // another folder
        { folder.getChildFile ("user/a.rcp"),            false },   // case matters
        { folder.getChildFile ("User/B.rcp"),            false },
        { juce::File(),                                  false },
    };

    // The list names exact files: another folder, another case or the empty file are no favourite.
    for (const auto& row : rows)
        EXPECT_EQ (favourites.isFavorite (row.preset), row.favourite) << row.preset.getFullPathName();
}

TEST_F (FavoritesFile, TwoInstancesKeepEachOthersFavourites)
{
    // Two managers on one folder, both made before any favourite exists.
    FavoritesManager first (folder), second (folder);

    first.toggleFavorite (folder.getChildFile ("A.rcp"));
    second.toggleFavorite (folder.getChildFile ("User/B.rcp"));
    // The second toggle keeps the first manager's entry, so a toggle reads the file again before
    // writing it.
    EXPECT_EQ (bytesOf (file), "A.rcp\r\nUser/B.rcp\r\n");

    first.toggleFavorite (folder.getChildFile ("A.rcp"));
    EXPECT_EQ (bytesOf (file), "User/B.rcp\r\n");
    // The first manager also learns the second one's entry when it toggles.
    EXPECT_EQ (first.favorites, juce::StringArray ({ "User/B.rcp" }));
}

//==============================================================================
namespace
{
    class PresetListingTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            root.deleteRecursively();
            ASSERT_TRUE (root.createDirectory());
        }

        // Every path gets a small file, with its folders created on the way.
        void add (std::initializer_list<const char*> paths)
        {
            for (const auto* path : paths)
                writeBytes (root.getChildFile (path), "x");
        }

        // Makes a symbolic link at `linkPath` that points to `target`, replacing one already
        // there.
        void link (const char* linkPath, const juce::File& target)
        {
            ASSERT_TRUE (target.createSymbolicLink (root.getChildFile (linkPath), true)) << linkPath;
        }

        juce::StringArray listed()  { return TestSupport::listedPresets (root); }

        // A folder of its own below home, emptied and made again before each test.
        const juce::File root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("listing-test");
    };
}

TEST_F (PresetListingTest, FollowsTheSortingAndListingRules)
{
    add ({ "b.rcp", "A.RCP", ".hidden.rcp", "ab.rcp", "a_c.rcp", "x.Rcp", "notes.txt", "c.rcpx",
           "Alpha/z.rcp", "Alpha/Deep/d.rcp", "Beta/b1.rcp", "Zed.rcp/in.rcp",
           "user/u2.rcp", "user/U1.rcp", "user/Sub/s.rcp", "Empty/Deeper/e.rcp" });
    // A link to a preset counts as a preset under its own name, while a link to nothing at 1512 is
    // left out.
    link ("Linked.rcp", root.getChildFile ("Alpha/z.rcp"));
    link ("Dangling.rcp", root.getChildFile ("nowhere.rcp"));

    // Upper-case forms decide: "AB" before "A_C" because 'B' comes before '_'.
    EXPECT_EQ (listed(), juce::StringArray ({ ".hidden.rcp", "A.RCP", "ab.rcp", "a_c.rcp", "b.rcp", "Linked.rcp", "x.Rcp",
                                              "user/U1.rcp", "user/u2.rcp", "user/Sub/s.rcp",
                                              "Alpha/z.rcp", "Alpha/Deep/d.rcp",
                                              "Beta/b1.rcp",
                                              "Empty/Deeper/e.rcp",
                                              "Zed.rcp/in.rcp" }));
}

TEST_F (PresetListingTest, SymbolicLinkLoopsEnd)
{
    // "back" leads to the root, and X and Y lead into each other: each folder is listed once,
    // where it is nearest the top.
    add ({ "Loop/a.rcp", "X/x.rcp", "Y/y.rcp" });
    // One link back to the root and two that lead into each other.
    link ("Loop/back", root);
    link ("X/toY", root.getChildFile ("Y"));
    link ("Y/toX", root.getChildFile ("X"));

    // Every file is listed once, in the folder nearest the top.
    EXPECT_EQ (listed(), juce::StringArray ({ "Loop/a.rcp", "X/x.rcp", "Y/y.rcp" }));
}

TEST_F (PresetListingTest, EntersNoMoreThanItsMostFolders)
{
    // The top folder and the sub-folders up to the most; the rest, last in order, are left out.
    const auto folders = (int) PresetListing::mostFolders + 5;

    for (auto i = 0; i < folders; ++i)
    {
        // Zero-padded numbers make text order match number order.
        const auto preset = root.getChildFile (juce::String::formatted ("F%05d/p.rcp", i));
        ASSERT_TRUE (preset.getParentDirectory().createDirectory());
        ASSERT_TRUE (preset.create().wasOk());
    }

    const auto paths = listed();
    // The top folder counts as one of the most, so the folders from F00000 up to number
    // `mostFolders - 2` are entered, one preset each.
    ASSERT_EQ (paths.size(), (int) PresetListing::mostFolders - 1);
    EXPECT_EQ (paths[paths.size() - 1], juce::String::formatted ("F%05d/p.rcp", (int) PresetListing::mostFolders - 2));
}

TEST_F (PresetListingTest, AppendsToWhatTheCallerHolds)
{
    add ({ "One.rcp" });
    // The caller's earlier entry must stay first.
    std::vector<juce::File> result { juce::File ("/earlier.rcp") };

    // A missing folder adds nothing and keeps what the caller holds.
    PresetListing::collectAllPresets (root.getChildFile ("absent"), ".rcp", result);
    PresetListing::collectAllPresets (root, ".rcp", result);

    ASSERT_EQ (result.size(), 2u);
    EXPECT_EQ (result[0], juce::File ("/earlier.rcp"));
    EXPECT_EQ (result[1], root.getChildFile ("One.rcp"));
}

TEST_F (PresetListingTest, NamesEqualButForCaseGoInCharacterOrder)
{
    add ({ "b.rcp", "B.rcp", "a.rcp", "User/x.rcp", "user/y.rcp", "USER/z.rcp" });

    // Names equal but for case go by character code, where upper-case letters come before
    // lower-case ones: "B" before "b", "USER" before "User" before "user".
    EXPECT_EQ (listed(), juce::StringArray ({ "a.rcp", "B.rcp", "b.rcp", "USER/z.rcp", "User/x.rcp", "user/y.rcp" }));
}

TEST_F (PresetListingTest, FindsAPresetByNameAtAnyDepthWithoutLooping)
{
    add ({ "Top.rcp", "A/B/Deep.RCP", "A/notes.txt", "Loop/x.rcp" });
    link ("Loop/back", root);
    link ("Dangling.rcp", root.getChildFile ("nowhere.rcp"));

    EXPECT_EQ (PresetListing::findPresetNamed (root, "Top", ".rcp"), root.getChildFile ("Top.rcp"));
    // The extension matches in any case, but the name must match exactly, as "deep" shows below.
    EXPECT_EQ (PresetListing::findPresetNamed (root, "Deep", ".rcp"), root.getChildFile ("A/B/Deep.RCP"));
    // The search reaches "Loop/x.rcp" and ends, although "Loop/back" leads to the root.
    EXPECT_EQ (PresetListing::findPresetNamed (root, "x", ".rcp"), root.getChildFile ("Loop/x.rcp"));

    // An unknown name, a file of another extension, a link to nothing and the empty name all give
    // the empty file.
    for (const auto* absent : { "deep", "notes", "Dangling", "Missing", "" })
        EXPECT_EQ (PresetListing::findPresetNamed (root, absent, ".rcp"), juce::File()) << absent;
}
