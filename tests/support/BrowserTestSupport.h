/*
 * Shared helpers for preset browser tests: a pointer, a file chooser and preset dialogs that
 * answer at once without any window, helpers that write preset and text files into a folder, and a
 * fixture that owns a processor and a preset manager over that folder. A test derives from
 * PresetFolderTest, writes its presets with add, then calls startManager once the folder is ready.
 * Answers are set on ScriptedDialogs before the action under test, and its asked list shows
 * afterwards every prompt made.
 */
#pragma once

#include "engine/PluginProcessor.h"
#include "presets/PointerSource.h"
#include "presets/PresetBox.h"
#include "presets/PresetDialogs.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/PictureFiles.h"
#include "support/PresetPaths.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace BrowserTest
{
    /** A pointer that sits where the test puts it. */
    struct ScriptedPointer final : public PointerSource
    {
        juce::Point<int> getScreenPosition() const override  { return position; }
        bool isButtonDown() const override                  { return buttonDown; }

        /* Starts far off any screen, so the pointer is outside every component until the test
           moves it. */
        juce::Point<int> position { -10000, -10000 };
        bool buttonDown = false;
    };

    using TestSupport::mouseAt;
    using TestSupport::relativePaths;
    using TestSupport::runPendingMessages;
    using TestSupport::runUntil;

    /* A plain vertical notch with no horizontal part, not reversed, smooth or inertial, so a
       handler sees deltaY alone. */
    inline juce::MouseWheelDetails wheel (float deltaY)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        return details;
    }

    /** Answers every file dialog at once with a cancel. */
    struct NoFileDialogs final : public PresetFileChooser
    {
        /* The answer comes back before the call returns, with a default-constructed value as the
           cancel. */
        void chooseFileToSave (const juce::String&, const juce::File&, const juce::String&, Answer onChosen) override  { onChosen ({}); }
        void chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&, Answer onChosen) override  { onChosen ({}); }
    };

    /** Preset dialogs that answer as the test says and record what they were asked. */
    struct ScriptedDialogs final : public PresetDialogs
    {
        void askForPresetName (const juce::String& suggestedName, const juce::String& problem,
                               std::function<void (const juce::String&)> onSave) override
        {
            /* Each prompt is logged before it is answered, with the problem in brackets when there
               is one, e.g. "save: Lead (exists)". */
            asked.add ("save: " + suggestedName + (problem.isNotEmpty() ? " (" + problem + ")" : juce::String()));

            /* With no typed name the prompt goes unanswered, as when a user closes it. */
            if (typedName.has_value() && onSave)
                onSave (*typedName);
        }

        void confirmReplacement (const juce::String& question, std::function<void()> onReplace) override
        {
            asked.add ("replace: " + question);

            /* replace is false by default, so a replacement is declined unless the test sets it. */
            if (replace && onReplace)
                onReplace();
        }

        void confirmDeletion (const juce::String& question, std::function<void()> onDelete) override
        {
            asked.add ("delete: " + question);

            if (confirm && onDelete)
                onDelete();
        }

        /* Set before the action under test; asked keeps every prompt in the order it was made. */
        std::optional<juce::String> typedName;
        bool replace = false;
        bool confirm = false;
        juce::StringArray asked;
    };

    /** Writes a small preset whose root property "Origin" tells which file it came from. */
    inline void writePreset (const juce::File& root, const juce::String& relativePath)
    {
        const auto file = root.getChildFile (relativePath);
        /* An ASSERT in a void helper returns only from the helper, so the calling test goes on
           after a failure here. */
        ASSERT_TRUE (file.getParentDirectory().createDirectory()) << relativePath;

        /* The two properties named here are the ones startManager passes to the manager by name;
           Origin lets loadedOrigin tell which file was loaded. */
        juce::XmlElement xml ("VastrelV3");
        xml.setAttribute ("Current_Selected_Preset", file.getFileNameWithoutExtension());
        xml.setAttribute ("Preset_Has_Been_Modified", 0);
        xml.setAttribute ("Origin", relativePath);
        ASSERT_TRUE (file.replaceWithText (xml.toString())) << relativePath;
    }

    inline void writeText (const juce::File& root, const juce::String& relativePath, const juce::String& text)
    {
        const auto file = root.getChildFile (relativePath);
        ASSERT_TRUE (file.getParentDirectory().createDirectory()) << relativePath;
        /* No Unicode header and a null line ending, so the text is written exactly as given. */
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr)) << relativePath;
    }

    /** A processor and a preset manager over a preset folder of the test's own, made afresh for
        every test; the manager is started when the folder is ready.
    */
    class PresetFolderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            /* The folder is deleted on every set-up and tear-down, so the test stops unless the
               home directory lies under /tmp/. */
            ASSERT_TRUE (root.getFullPathName().startsWith ("/tmp/"));
            root.deleteRecursively();
            ASSERT_TRUE (root.createDirectory());
            processor = std::make_unique<QuorlinAudioProcessor>();
        }

        void TearDown() override
        {
            /* The manager is built over the processor and its state, so it is destroyed before
               them. */
            manager.reset();
            processor.reset();
            root.deleteRecursively();
        }

        /** Reads the favourites and writes "Default" where missing, as the processor does. */
        ProcessorPresetManager& startManager()
        {
            /* The two identifiers must match the properties writePreset sets, and ".rcp" is the
               file extension the manager works with. */
            manager = std::make_unique<ProcessorPresetManager> (*processor, *processor->apvts,
                                                                 juce::Identifier ("Preset_Has_Been_Modified"),
                                                                 juce::Identifier ("Current_Selected_Preset"),
                                                                 root, ".rcp", std::make_unique<NoFileDialogs>());
            return *manager;
        }

        /* A ValueTree is a shared handle, so setting a property on the result changes the
           processor's own state. */
        juce::ValueTree state()  { return processor->apvts->state; }

        void setNameAndFlag (const juce::String& name, bool modified)
        {
            state().setProperty ("Current_Selected_Preset", name, nullptr);
            state().setProperty ("Preset_Has_Been_Modified", modified, nullptr);
        }

        /* Empty until a preset written by writePreset has been loaded into the state. */
        juce::String loadedOrigin()  { return state().getProperty ("Origin").toString(); }

        void add (std::initializer_list<const char*> presets)
        {
            for (const auto* path : presets)
                writePreset (root, path);
        }

        /* The same fixed path for every test, emptied and made again in each SetUp. */
        const juce::File root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("browser-presets");
        std::unique_ptr<QuorlinAudioProcessor> processor;
        std::unique_ptr<ProcessorPresetManager> manager;
    };

    /** Writes a component's picture where the build keeps the browser's pictures. */
    inline juce::File writePicture (const juce::Image& image, const juce::String& name)
    {
        const auto file = juce::File (VASTREL_PICTURE_DIR).getChildFile (name);
        TestSupport::writePng (image, file);
        return file;
    }
}
