// Preset folders as careless users, sync tools and broken disks leave them: whatever a folder
// holds, the preset bar lists, loads, steps, opens the browser and toggles favourites without
// hanging or crashing the host, and leaves the folder as it was.

#include "support/EditorWindowSupport.h"
#include "support/PresetPaths.h"
#include "support/ResourceLimit.h"
#include "support/Watchdog.h"

#include "presets/ModernPresetSelectorWrapper.h"
#include "presets/PresetFolderListing.h"

#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace EditorWindowSupport;
using TestSupport::listedPresets;
using TestSupport::relativePaths;

namespace
{
    /** Counts how often a folder is opened for reading, as a listing opens it. */
    class FolderOpenings
    {
    public:
        explicit FolderOpenings (const juce::File& folder)
            : descriptor (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
        {
            // Watches only for openings, and IN_ONLYDIR makes the watch fail unless the path is a
            // folder. Events come for the folder itself and for files opened inside it.
            inotify_add_watch (descriptor, folder.getFullPathName().toRawUTF8(), IN_OPEN | IN_ONLYDIR);
        }

        // Closing the inotify descriptor also drops the watch added in the constructor.
        ~FolderOpenings()  { close (descriptor); }

        /** The openings of the folder itself since the last call. */
        int take()
        {
            // 64 KiB holds many events per read. The alignment lets the first record be read in
            // place as an inotify_event.
            alignas (inotify_event) char buffer[1 << 16];
            auto count = 0;

            for (;;)
            {
                // The descriptor is non-blocking, so once no events are queued, read returns -1
                // and the loop ends with the count so far. Reads repeat while events keep coming,
                // so a burst larger than the buffer is still counted in full.
                const auto got = read (descriptor, buffer, sizeof (buffer));

                if (got <= 0)
                    return count;

                for (auto offset = 0; offset < got;)
                {
                    // Records are packed back to back: a fixed header followed by len bytes of
                    // name.
                    const auto* event = reinterpret_cast<const inotify_event*> (buffer + offset);

                    // An event of the folder itself has no name; its files' events name them.
                    if ((event->mask & IN_ISDIR) != 0 && event->len == 0)
                        ++count;

                    // Steps past this record's header and its name. For example, a 16-byte name
                    // moves the offset by sizeof (inotify_event) + 16.
                    offset += (int) (sizeof (inotify_event) + event->len);
                }
            }
        }

    private:
        // The inotify instance that the watch belongs to. It is owned here and closed by the
        // destructor.
        const int descriptor;
    };

    // Opening a named pipe for reading blocks until a writer appears, so any code that reads it as
    // a file would stall.
    void makePipe (const juce::File& file)
    {
        ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0) << file.getFullPathName();
    }

    // Makes the parent folder first, so targets such as "Noise/Random.rcp" can be placed in a
    // category that does not exist yet. The link's target need not exist.
    void makeLink (const juce::File& file, const juce::String& target)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_EQ (symlink (target.toRawUTF8(), file.getFullPathName().toRawUTF8()), 0) << file.getFullPathName();
    }

    /** A socket file stays behind when its socket is closed. It is made at a short path, as
        a socket's path is limited, and moved into place.
    */
    void makeSocket (const juce::File& file)
    {
        // A temp file gives a short path that fits in sun_path. The socket file is made there and
        // not inside the deeper preset folder.
        const auto made = juce::File::createTempFile (".socket");
        const auto socketDescriptor = socket (AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE (socketDescriptor, 0);

        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The copy is bounded by the size of sun_path, so a longer path would be cut off and not
        // overflow.
        made.getFullPathName().copyToUTF8 (address.sun_path, sizeof (address.sun_path));
        // Binding is what creates the socket file on the disk.
        EXPECT_EQ (bind (socketDescriptor, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        // Closing the socket leaves its file behind, as the comment above says.
        close (socketDescriptor);
        // rename keeps the file's kind, so a socket file ends up under the preset name.
        ASSERT_EQ (rename (made.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
    }

    // Writes CRLF lines naming presets that do not exist. For example, lines = 2 gives
    // "User/Preset 0.rcp\r\nUser/Preset 1.rcp\r\n".
    void writeFavourites (const juce::File& folder, int lines)
    {
        juce::MemoryOutputStream text;

        for (auto i = 0; i < lines; ++i)
            text << "User/Preset " << i << ".rcp\r\n";

        // The whole text is built in memory first and written in one step.
        ASSERT_TRUE (folder.getChildFile ("Favorites.txt").replaceWithData (text.getData(), text.getDataSize()));
    }

    void copyDefaultInto (const juce::File& folder, int count)
    {
        ASSERT_TRUE (folder.createDirectory());
        // The folder is a child of the preset folder, so the source is the preset folder's own
        // Default.rcp. For example, copyDefaultInto (presetFolder/"Many", 3) makes "Preset 0.rcp"
        // to "Preset 2.rcp".
        const auto source = folder.getParentDirectory().getChildFile ("Default.rcp");

        for (auto i = 0; i < count; ++i)
            ASSERT_TRUE (source.copyFileTo (folder.getChildFile ("Preset " + juce::String (i) + ".rcp")));
    }

    /** Folders that link twice to the next level, the last one holding a preset: 2^levels ways
        down to it, no loop.
    */
    void makeFannedLinks (const juce::File& presetFolder, int levels)
    {
        // The levels lie beside the preset folder, not in it, so only links lead into them.
        const auto outside = presetFolder.getParentDirectory().getChildFile ("Levels");

        for (auto level = 1; level <= levels; ++level)
            ASSERT_TRUE (outside.getChildFile (juce::String (level)).createDirectory());

        // Only the last level holds a preset. With 22 levels it can be reached by 2^22 = 4,194,304
        // distinct paths.
        ASSERT_TRUE (presetFolder.getChildFile ("Default.rcp").copyFileTo (outside.getChildFile (juce::String (levels)).getChildFile ("Bottom.rcp")));

        // Each level gets two links, "a" and "b", to the same next level. That doubling is what
        // makes the number of paths explode.
        const auto linkBothWays = [&] (const juce::File& from, int level)
        {
            for (const auto* name : { "a", "b" })
                makeLink (from.getChildFile (name), outside.getChildFile (juce::String (level)).getFullPathName());
        };

        // The entry point: Fan/a and Fan/b both lead to Levels/1.
        linkBothWays (presetFolder.getChildFile ("Fan"), 1);

        // Levels/k/a and Levels/k/b lead to Levels/k+1, up to the last level.
        for (auto level = 1; level < levels; ++level)
            linkBothWays (outside.getChildFile (juce::String (level)), level + 1);
    }

    /** Every entry below the folder, links to folders not followed. */
    std::vector<juce::File> entriesBelow (const juce::File& folder)
    {
        std::vector<juce::File> entries;

        // The iterator is not recursive. Recursion happens below by hand, so that linked folders
        // can be left out.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            entries.push_back (entry.getFile());

            // Folder links are listed but never entered. This keeps the fan, the link to "/" and
            // the link back up from being walked.
            if (entry.isDirectory() && ! entry.getFile().isSymbolicLink())
                for (const auto& below : entriesBelow (entry.getFile()))
                    entries.push_back (below);
        }

        return entries;
    }

    /** Every entry below the folder: its kind, and a link's target or a file's content. */
    juce::String describe (const juce::File& folder)
    {
        juce::StringArray lines;

        for (const auto& file : entriesBelow (folder))
        {
            // Paths are relative, so two snapshots of the same folder compare equal whatever the
            // absolute location.
            const auto path = file.getRelativePathFrom (folder);
            struct stat info;

            // lstat describes the link itself and does not follow it. A link to /dev/zero or to a
            // pipe is therefore never opened.
            if (lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
                lines.add (path + ": gone");
            else if (S_ISLNK (info.st_mode))
                lines.add (path + " -> " + file.getLinkedTarget().getFullPathName());
            else if (S_ISDIR (info.st_mode))
                lines.add (path + "/");
            else if (S_ISREG (info.st_mode))
                lines.add (path + ": " + juce::String (info.st_size) + " bytes, " + juce::String::toHexString (file.loadFileAsString().hashCode64()));
            else
                lines.add (path + ": kind " + juce::String::toHexString ((int) (info.st_mode & S_IFMT)));
        }

        // Sorting makes the result independent of the order the directory iterator returns entries
        // in.
        lines.sort (false);
        return lines.joinIntoString ("\n");
    }

    struct HostileContents
    {
        // The row's label. It is used in failure messages, by the watchdog and, filtered, as the
        // test's name.
        const char* name;
        // Builds the hostile entries after SetUp has made the folder and an empty favourites file.
        std::function<void (const juce::File& folder)> fill;

        /** The flat preset list it gives, or empty to check only its length. No StringArray: the
            test framework keeps its copies of the rows past the framework's count of leaked
            objects at exit.
        */
        std::vector<juce::String> listed;
        // The expected length of the flat list. For example, 20001 is the 20,000 copies plus
        // Default.rcp.
        int presetCount;

        /** Long enough for a slow machine, far shorter than the hang or the run-away the contents
            used to cause.
        */
        int secondsAllowed;
    };

    // Lets the test framework print a row by its name rather than by its bytes.
    void PrintTo (const HostileContents& contents, std::ostream* os)  { *os << contents.name; }

    // Every row expects only Default.rcp to be listed, except two. The fan also lists its single
    // Bottom.rcp under the all-"a" path. The 20,000-preset row checks only the count and is
    // allowed 120 seconds.
    const HostileContents hostileContents[] = {
        { "favourites file of 300,000 lines", [] (const juce::File& folder) { writeFavourites (folder, 300000); },
          { "Default.rcp" }, 1, 30 },
        { "favourites file of 100 MB", [] (const juce::File& folder)
          {
              // Sparse: it takes no room on the disk.
              ASSERT_EQ (truncate (folder.getChildFile ("Favorites.txt").getFullPathName().toRawUTF8(), 100 << 20), 0);
          },
          { "Default.rcp" }, 1, 30 },
        { "favourites file of 500 lines of 20,000 dot parts each", [] (const juce::File& folder)
          {
              // Each line is "User/" followed by 20,000 "./" parts and then "Mine.rcp". That is
              // about 40,000 characters per line, repeated 500 times.
              const auto line = "User/" + juce::String::repeatedString ("./", 20000) + "Mine.rcp\r\n";
              ASSERT_TRUE (folder.getChildFile ("Favorites.txt").replaceWithText (juce::String::repeatedString (line, 500), false, false, nullptr));
          },
          { "Default.rcp" }, 1, 30 },
        { "favourites file that is a folder", [] (const juce::File& folder)
          {
              // SetUp already wrote an empty favourites file, so it has to go before a folder can
              // take its name.
              folder.getChildFile ("Favorites.txt").deleteFile();
              ASSERT_TRUE (folder.getChildFile ("Favorites.txt").createDirectory());
          },
          { "Default.rcp" }, 1, 30 },
        { "named pipe", [] (const juce::File& folder) { makePipe (folder.getChildFile ("Pipe.rcp")); },
          { "Default.rcp" }, 1, 30 },
        { "socket", [] (const juce::File& folder) { makeSocket (folder.getChildFile ("Socket.rcp")); },
          { "Default.rcp" }, 1, 30 },
        { "link to /dev/zero", [] (const juce::File& folder) { makeLink (folder.getChildFile ("Zero.rcp"), "/dev/zero"); },
          { "Default.rcp" }, 1, 30 },
        { "link to /dev/urandom in a category", [] (const juce::File& folder) { makeLink (folder.getChildFile ("Noise/Random.rcp"), "/dev/urandom"); },
          { "Default.rcp" }, 1, 30 },
        { "link to a named pipe", [] (const juce::File& folder)
          {
              // The pipe itself lies outside the preset folder; only the link to it lies inside.
              makePipe (folder.getParentDirectory().getChildFile ("Elsewhere.pipe"));
              makeLink (folder.getChildFile ("User/Linked.rcp"), folder.getParentDirectory().getChildFile ("Elsewhere.pipe").getFullPathName());
          },
          { "Default.rcp" }, 1, 30 },
        { "favourites file that is a named pipe", [] (const juce::File& folder)
          {
              folder.getChildFile ("Favorites.txt").deleteFile();
              makePipe (folder.getChildFile ("Favorites.txt"));
          },
          { "Default.rcp" }, 1, 30 },
        { "favourites file that links to /dev/zero", [] (const juce::File& folder)
          {
              folder.getChildFile ("Favorites.txt").deleteFile();
              makeLink (folder.getChildFile ("Favorites.txt"), "/dev/zero");
          },
          { "Default.rcp" }, 1, 30 },
        { "folders that link twice to the next level, 22 levels", [] (const juce::File& folder) { makeFannedLinks (folder, 22); },
          { "Default.rcp", "Fan/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/Bottom.rcp" }, 2, 30 },
        { "link to the root folder", [] (const juce::File& folder) { makeLink (folder.getChildFile ("Everything"), "/"); },
          { "Default.rcp" }, 1, 30 },
        { "link to a folder that holds the preset folder and other presets", [] (const juce::File& folder)
          {
              const auto above = folder.getParentDirectory();
              ASSERT_TRUE (above.getChildFile ("Other").createDirectory());
              ASSERT_TRUE (folder.getChildFile ("Default.rcp").copyFileTo (above.getChildFile ("Other/Stray.rcp")));
              // Mine/Up leads back to the folder above. Following it would reach the preset folder
              // again and also Other/Stray.rcp. Neither must appear in the listing.
              makeLink (folder.getChildFile ("Mine/Up"), above.getFullPathName());
          },
          { "Default.rcp" }, 1, 30 },
        { "20,000 presets in one category", [] (const juce::File& folder) { copyDefaultInto (folder.getChildFile ("Many"), 20000); },
          {}, 20001, 120 },
    };

    // Runs once per row of hostileContents. Each run starts from a fresh editor test environment.
    class HostilePresetFolder : public EditorTest,
                                public ::testing::WithParamInterface<HostileContents>
    {
    protected:
        void SetUp() override
        {
            // The fresh processor is dropped so that useThePresetBar can make it after the folder
            // has been filled.
            EditorTest::SetUp();

            // Filled before the instance is made: it reads the favourites when it starts.
            processor.reset();
            ASSERT_TRUE (presetFolder().createDirectory());
            // Guards the recursive deletes below. They only touch folders next to the preset
            // folder when that folder lies under /tmp.
            ASSERT_TRUE (presetFolder().getParentDirectory().getFullPathName().startsWith ("/tmp/"));
            // These entries lie outside the preset folder, so they would otherwise survive from an
            // earlier row and break its ASSERTs, such as mkfifo failing on an existing path.
            presetFolder().getParentDirectory().getChildFile ("Levels").deleteRecursively();
            presetFolder().getParentDirectory().getChildFile ("Elsewhere.pipe").deleteFile();
            presetFolder().getParentDirectory().getChildFile ("Other").deleteRecursively();

            // A heart pressed twice leaves the favourites file as it was, once there is one.
            ASSERT_TRUE (presetFolder().getChildFile ("Favorites.txt").replaceWithText ({}));
            // Runs the row's fill step. An ASSERT failing inside it stops only the lambda, not
            // SetUp.
            GetParam().fill (presetFolder());
        }

        /** What the user does with the preset bar, each step under the watchdog. */
        void useThePresetBar()
        {
            // This is the first point where the processor exists, so it sees the hostile folder
            // from its start.
            processor = std::make_unique<QuorlinAudioProcessor>();
            open();
            auto& wrapper = *editor->presetSelector;
            // With the timer stopped, the name poll runs only where timerCallback is called
            // explicitly. That makes the order of steps fixed.
            wrapper.stopTimer();
            editor->addToDesktop (0);
            editor->setVisible (true);
            runPendingMessages();

            // One poll while the bar shows the starting preset.
            wrapper.timerCallback();

            // Opening the browser lists the whole folder, including every hostile entry.
            wrapper.selector.showMenu();
            runPendingMessages();
            wrapper.selector.hideMenu();

            // One step forward and one back should end on the starting preset again.
            editor->nextButton.triggerClick();
            editor->prevButton.triggerClick();
            runPendingMessages();
            wrapper.timerCallback();

            // Two presses add and then remove the current preset. This is why SetUp makes the
            // favourites file first.
            editor->heartButton.onClick();
            editor->heartButton.onClick();

            // A pick of the current preset's row.
            wrapper.selector.onPresetSelected (wrapper.getCurrentPresetIndex());
            wrapper.timerCallback();

            // Each entry that the open dialog offers, given to the loader as it stands.
            for (const auto& entry : entriesBelow (presetFolder()))
                if (entry.getFileName().endsWithIgnoreCase (".rcp") && entry.getFileName() != "Default.rcp")
                    processor->presetManager->loadPreset (entry);

            // Taken off the desktop before the watchdog's scope ends.
            editor->removeFromDesktop();
        }
    };
}

TEST_P (HostilePresetFolder, EveryPresetBarActionFinishesAndLeavesTheFolderAsItWas)
{
    const auto& contents = GetParam();
    // The snapshot taken before anything runs, against which the final state is compared.
    const auto before = describe (presetFolder());

    {
        // The watchdog's scope covers only the use of the bar. The checks below run after it ends.
        TestSupport::Watchdog watchdog (std::chrono::seconds (contents.secondsAllowed), contents.name);
        useThePresetBar();
    }

    // Read after the watchdog's scope, from the listing the bar now holds.
    const auto listed = editor->presetSelector->getFlatPresetList();
    EXPECT_EQ ((int) listed.size(), contents.presetCount);

    // An empty expected list means only the count is checked, as for the 20,000-preset row.
    if (! contents.listed.empty())
    {
        std::vector<juce::String> paths;

        for (const auto& file : listed)
            paths.push_back (file.getRelativePathFrom (presetFolder()));

        EXPECT_EQ (paths, contents.listed);
    }

    // Nothing loaded from what is no preset: the instance still plays "Default".
    EXPECT_EQ (processor->presetManager->getCurrentPresetName(), "Default");
    // The folder has the same entries, link targets and file contents as before. Even the
    // favourites file is back to empty after the double heart press.
    EXPECT_EQ (describe (presetFolder()), before);
}

INSTANTIATE_TEST_SUITE_P (Contents, HostilePresetFolder, ::testing::ValuesIn (hostileContents),
                          [] (const ::testing::TestParamInfo<HostileContents>& row)
                          {
                              // Test names may only contain letters, digits and underscores. For
                              // example, "favourites file of 300,000 lines" becomes
                              // "favourites_file_of_300000_lines".
                              auto name = juce::String (row.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                              return name.replaceCharacter (' ', '_').toStdString();
                          });

//==============================================================================
namespace
{
    /** A preset folder that has been still long enough for its listing to be kept. */
    void waitUntilSettled()
    {
        // 200 ms beyond the settling time, so that the folder counts as still once the sleep ends.
        juce::Thread::sleep ((int) PresetFolderListing::settlingMs + 200);
    }

    // Uses the plain editor fixture, whose instance already exists before each test body.
    class PresetFolderReads : public EditorTest
    {
    };
}

TEST_F (PresetFolderReads, MomentsThatFindTheFolderAsItWasReadNothingOfItAgain)
{
    const auto many = presetFolder().getChildFile ("Many");
    // 2,000 presets make a re-read costly enough to matter. Only the openings of "Many" itself are
    // counted.
    copyDefaultInto (many, 2000);
    waitUntilSettled();

    // The watch is set before the editor opens, so the editor's first listing is counted.
    FolderOpenings openings (many);
    open();
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto& wrapper = *editor->presetSelector;
    wrapper.stopTimer();
    runPendingMessages();
    // Opening the editor reads "Many" exactly once.
    EXPECT_EQ (openings.take(), 1) << "opening the editor";

    // The browser's opening reads every folder once: the user opens it to look at the folder.
    const std::tuple<const char*, std::function<void()>, int> moments[] = {
        { "the name poll", [&] { wrapper.timerCallback(); }, 0 },
        { "a step to the next preset and the poll", [&] { editor->nextButton.triggerClick(); runPendingMessages(); wrapper.timerCallback(); }, 0 },
        { "a step back", [&] { editor->prevButton.triggerClick(); runPendingMessages(); }, 0 },
        { "the browser's opening", [&] { wrapper.selector.showMenu(); runPendingMessages(); wrapper.selector.hideMenu(); }, 1 },
        { "a pick", [&] { wrapper.selector.onPresetSelected (wrapper.getCurrentPresetIndex() + 5); wrapper.timerCallback(); }, 0 },
        { "the heart", [&] { editor->heartButton.onClick(); }, 0 },
    };

    // After each moment, only the openings of "Many" since the previous moment are taken and
    // checked against that moment's count.
    for (const auto& [moment, run, reads] : moments)
    {
        run();
        EXPECT_EQ (openings.take(), reads) << moment;
    }

    // The pick took the fifth preset after "Default" in the flat order ("Preset 0", "1", "10",
    // "100", "1000"), and the heart made it a favourite.
    EXPECT_EQ (processor->presetManager->sourceFileOf ("Default"), many.getChildFile ("Preset 1000.rcp"));
    // The file holds exactly the one favourite line, in the CRLF form that the other test data
    // uses.
    EXPECT_EQ (presetFolder().getChildFile ("Favorites.txt").loadFileAsString(), "Many/Preset 1000.rcp\r\n");
}

TEST_F (PresetFolderReads, TheHeartOnAPresetRepeatedThroughALongFavouritesFileRemovesEveryRepeat)
{
    juce::MemoryOutputStream text, others;

    for (auto i = 0; i < 300000; ++i)
    {
        // 600,000 lines alternate "Default.rcp" with distinct other presets. The expected result
        // keeps only the others, in their original order.
        text << "Default.rcp\r\n" << "User/Preset " << i << ".rcp\r\n";
        others << "User/Preset " << i << ".rcp\r\n";
    }

    const auto favourites = presetFolder().getChildFile ("Favorites.txt");
    ASSERT_TRUE (favourites.replaceWithData (text.getData(), text.getDataSize()));

    {
        TestSupport::Watchdog watchdog (std::chrono::seconds (30), "the heart on a preset repeated 300,000 times");
        // Default.rcp is in the file, so one toggle removes it, and every repeat of it must go
        // too.
        processor->presetManager->favoritesManager->toggleFavorite (presetFolder().getChildFile ("Default.rcp"));
    }

    // Compared as one whole string, so a single leftover "Default.rcp" line fails the test.
    EXPECT_TRUE (favourites.loadFileAsString() == others.toString());
}

namespace
{
    using Change = std::function<void (const juce::File& root, const std::function<void()>& listAgain)>;

    // prepare runs for every row before the single settling wait. change runs later, once the kept
    // listing exists.
    struct FolderChange
    {
        const char* name;
        std::function<void (const juce::File& root)> prepare;
        Change change;
    };

    // Makes the parent folder so that new categories appear. The content is a minimal document.
    void writePreset (const juce::File& file)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<VastrelV3/>"));
    }

    juce::File outside (const juce::File& root, const char* path)
    {
        // A folder beside the root, named after it. For example, root "a preset added" gets "a
        // preset added outside".
        return root.getSiblingFile (root.getFileName() + " outside").getChildFile (path);
    }

    // Each change alters what is listed, so the listing after it must differ from the one before.
    const FolderChange folderChanges[] = {
        { "a preset added", [] (auto& root) { writePreset (root.getChildFile ("A/x.rcp")); },
          [] (auto& root, auto&) { writePreset (root.getChildFile ("A/y.rcp")); } },
        { "a preset deleted", [] (auto& root) { writePreset (root.getChildFile ("A/x.rcp")); writePreset (root.getChildFile ("A/y.rcp")); },
          [] (auto& root, auto&) { EXPECT_TRUE (root.getChildFile ("A/y.rcp").deleteFile()); } },
        { "a preset renamed", [] (auto& root) { writePreset (root.getChildFile ("A/x.rcp")); },
          [] (auto& root, auto&) { EXPECT_TRUE (root.getChildFile ("A/x.rcp").moveFileTo (root.getChildFile ("A/z.rcp"))); } },
        { "a preset replaced by a named pipe", [] (auto& root) { writePreset (root.getChildFile ("A/x.rcp")); writePreset (root.getChildFile ("A/y.rcp")); },
          [] (auto& root, auto&) { EXPECT_TRUE (root.getChildFile ("A/y.rcp").deleteFile()); makePipe (root.getChildFile ("A/y.rcp")); } },
        { "a category added", [] (auto& root) { writePreset (root.getChildFile ("A/x.rcp")); },
          [] (auto& root, auto&) { writePreset (root.getChildFile ("B/b.rcp")); } },
        { "a link to a folder pointed elsewhere",
          [] (auto& root)
          {
              writePreset (outside (root, "One/one.rcp"));
              writePreset (outside (root, "Two/two.rcp"));
              makeLink (root.getChildFile ("Linked"), outside (root, "One").getFullPathName());
          },
          [] (auto& root, auto&)
          {
              // The link is replaced, not edited, so its target changes while its path stays the
              // same.
              EXPECT_TRUE (root.getChildFile ("Linked").deleteFile());
              makeLink (root.getChildFile ("Linked"), outside (root, "Two").getFullPathName());
          } },
        { "a link to a folder pointed at one listed already",
          [] (auto& root)
          {
              writePreset (root.getChildFile ("A/x.rcp"));
              writePreset (outside (root, "One/x.rcp"));
              makeLink (root.getChildFile ("Linked"), outside (root, "One").getFullPathName());
          },
          [] (auto& root, auto&)
          {
              EXPECT_TRUE (root.getChildFile ("Linked").deleteFile());
              // The new target is a folder that is already listed under A.
              makeLink (root.getChildFile ("Linked"), root.getChildFile ("A").getFullPathName());
          } },
        { "the file a link leads to deleted",
          [] (auto& root) { writePreset (outside (root, "f.rcp")); makeLink (root.getChildFile ("A/f.rcp"), outside (root, "f.rcp").getFullPathName()); },
          [] (auto& root, auto&) { EXPECT_TRUE (outside (root, "f.rcp").deleteFile()); } },
        { "the file a link leads to made",
          [] (auto& root) { writePreset (outside (root, "x.rcp")); makeLink (root.getChildFile ("A/g.rcp"), outside (root, "g.rcp").getFullPathName()); },
          [] (auto& root, auto&) { writePreset (outside (root, "g.rcp")); } },
        { "a preset added to a folder that a link leads to",
          [] (auto& root) { writePreset (outside (root, "Away/a.rcp")); makeLink (root.getChildFile ("Linked"), outside (root, "Away").getFullPathName()); },
          [] (auto& root, auto&) { writePreset (outside (root, "Away/b.rcp")); } },
        { "a second change right after the listing that saw the first",
          [] (auto& root) { writePreset (root.getChildFile ("A/x.rcp")); },
          [] (auto& root, auto& listAgain)
          {
              // listAgain checks the listing after the first write. The second write then lands
              // right after that listing, within the same settling window.
              writePreset (root.getChildFile ("A/y.rcp"));
              listAgain();
              writePreset (root.getChildFile ("A/z.rcp"));
          } },
    };

    TEST (KeptPresetListing, IsTheFolderAsItIsAfterEachChange)
    {
        // The base lies in the home directory. The next line requires that to be under /tmp before
        // anything is deleted.
        const auto base = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("kept listings");
        ASSERT_TRUE (base.getFullPathName().startsWith ("/tmp/"));
        base.deleteRecursively();

        // Each row gets its own root, named after the row, so the changes do not see each other.
        const auto rootOf = [&base] (const FolderChange& row) { return base.getChildFile (row.name); };

        for (const auto& row : folderChanges)
            row.prepare (rootOf (row));

        waitUntilSettled();
        // One listings object serves every row, so kept listings of different roots live side by
        // side.
        PresetFolderListing listings;

        for (const auto& row : folderChanges)
        {
            SCOPED_TRACE (row.name);
            const auto root = rootOf (row);
            const auto before = listings.listingOf (root, ".rcp");
            // The listing must match what listedPresets finds on the disk.
            EXPECT_EQ (relativePaths (before->flatList, root), listedPresets (root));
            // A second request for an unchanged folder must give a result equal to the first.
            EXPECT_EQ (listings.listingOf (root, ".rcp"), before) << "a listing of a still folder is kept";

            row.change (root, [&] { EXPECT_EQ (relativePaths (listings.listingOf (root, ".rcp")->flatList, root), listedPresets (root)); });

            const auto after = relativePaths (listings.listingOf (root, ".rcp")->flatList, root);
            EXPECT_EQ (after, listedPresets (root));
            // This shows the change was picked up and not served from the kept listing.
            EXPECT_NE (after, relativePaths (before->flatList, root));
        }

        base.deleteRecursively();
    }

    TEST (KeptPresetListing, AFolderThatCouldNotBeReadIsReadAgain)
    {
        // Skipped unless checksRunWithoutFileHandles is set. The reason is given in the skip
        // message.
        if (! TestSupport::checksRunWithoutFileHandles)
            GTEST_SKIP() << "the sanitizer's check of dynamic types needs file handles of its own";

        const auto root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("unreadable for a moment");
        ASSERT_TRUE (root.getFullPathName().startsWith ("/tmp/"));
        root.deleteRecursively();
        writePreset (root.getChildFile ("A/x.rcp"));
        waitUntilSettled();

        PresetFolderListing listings;

        {
            // Out of file handles: the lowest free one is beyond the limit.
            const auto lowestFree = open ("/dev/null", O_RDONLY | O_CLOEXEC);
            ASSERT_GE (lowestFree, 0);
            close (lowestFree);

            // The limit applies only inside this scope. The object is expected to restore it when
            // the scope ends.
            TestSupport::ResourceLimit noMoreFiles (RLIMIT_NOFILE, (rlim_t) lowestFree);
            ASSERT_TRUE (noMoreFiles.applied);
            // With no descriptors free, the listing comes back empty.
            EXPECT_TRUE (listings.listingOf (root, ".rcp")->flatList.empty());
        }

        // The limit is gone, so the folder must be read again rather than the empty listing being
        // kept.
        EXPECT_EQ (relativePaths (listings.listingOf (root, ".rcp")->flatList, root), juce::StringArray ({ "A/x.rcp" }));
        root.deleteRecursively();
    }
}
