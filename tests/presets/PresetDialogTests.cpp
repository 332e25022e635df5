// The real save, replace and delete dialogs on screen: found as a user would see them, checked, answered.

#include "support/BrowserTestSupport.h"
#include "support/AlertWindows.h"
#include "support/TestKeyboard.h"

#include "presets/DarkAlertLookAndFeel.h"

using namespace BrowserTest;

namespace
{
    /** The window's buttons as "text=result", in their order from left to right. */
    juce::StringArray buttonsOf (juce::AlertWindow& alert)
    {
        // Only text buttons count. They are sorted by x so the list reads as the screen does, each
        // as its text and the result it returns, such as "Save=1".
        std::vector<juce::TextButton*> buttons;

        for (auto* child : alert.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                buttons.push_back (button);

        std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });

        juce::StringArray texts;

        for (auto* button : buttons)
            texts.add (button->getButtonText() + "=" + juce::String (button->getCommandID()));

        return texts;
    }

    // The dialogs' own lookup of a button by its text.
    constexpr auto buttonNamed = &AlertWindowPresetDialogs::buttonOf;

    class Dialogs : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // The owner goes first, then any messages it posted run inside the test, so a late
            // answer would show up here.
            dialogs.reset();
            EXPECT_TRUE (runPendingMessages());
        }

        /** The one dialog on screen, once it is there. */
        juce::AlertWindow* shownDialog()
        {
            // Waits until exactly one alert window is visible. With none or more it returns
            // nullptr, and the failed wait is recorded.
            EXPECT_TRUE (runUntil ([] { return AlertWindows::visible().size() == 1; }));
            const auto windows = AlertWindows::visible();
            return windows.size() == 1 ? windows.front() : nullptr;
        }

        void click (juce::AlertWindow& alert, const juce::String& buttonText)
        {
            auto* button = buttonNamed (alert, buttonText);
            ASSERT_NE (button, nullptr) << buttonText;
            button->triggerClick();
            // Waiting for no visible alerts and then running pending messages makes sure the
            // answer callback has run before the test checks it.
            ASSERT_TRUE (runUntil ([] { return AlertWindows::visible().empty(); }));
            ASSERT_TRUE (runPendingMessages());
        }

        DarkAlertLookAndFeel look;
        // Declared after look, so it is built after it and destroyed before the look and feel it
        // uses.
        std::unique_ptr<AlertWindowPresetDialogs> dialogs = std::make_unique<AlertWindowPresetDialogs> (look);
        juce::StringArray answers;
    };
}

TEST_F (Dialogs, SaveAsksForANameAndHandsOnWhatWasTyped)
{
    // The field starts with "Default", and the callback records what it is handed.
    dialogs->askForPresetName ("Default", {}, [this] (const juce::String& typed) { answers.add ("save " + typed); });

    auto* alert = shownDialog();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert, dialogs->getOpenDialog());
    EXPECT_EQ (alert->getName(), "Save Preset");
    // The description is the title, a full stop and the message.
    EXPECT_EQ (alert->getDescription(), "Save Preset. Enter preset name:");
    EXPECT_TRUE (alert->isCurrentlyModal());
    EXPECT_EQ (&alert->getLookAndFeel(), &look);
    EXPECT_EQ (buttonsOf (*alert), juce::StringArray ({ "Save=1", "Cancel=0" }));

    auto* field = alert->getTextEditor ("name");
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), "Default");
    // No password character, so the name shows as typed.
    EXPECT_EQ (field->getPasswordCharacter(), 0);
    EXPECT_EQ (&field->getLookAndFeel(), &look);
    EXPECT_EQ (&buttonNamed (*alert, "Save")->getLookAndFeel(), &look);

    // The picture is written for inspection; nothing checks its pixels.
    writePicture (alert->createComponentSnapshot (alert->getLocalBounds()), "save-dialog.png");

    // The typed name replaces the one filled in, and it is what the answer carries.
    field->setText ("My Lead");
    click (*alert, "Save");

    EXPECT_EQ (answers, juce::StringArray ({ "save My Lead" }));
    EXPECT_EQ (dialogs->getOpenDialog(), nullptr);
}

TEST_F (Dialogs, CancelledSaveHandsOnNothing)
{
    dialogs->askForPresetName ("Default", {}, [this] (const juce::String& typed) { answers.add ("save " + typed); });

    auto* alert = shownDialog();
    ASSERT_NE (alert, nullptr);
    click (*alert, "Cancel");

    // Cancel calls nothing.
    EXPECT_TRUE (answers.isEmpty());
    EXPECT_EQ (dialogs->getOpenDialog(), nullptr);
}

TEST_F (Dialogs, DeleteAsksTheQuestionAndConfirms)
{
    struct Case { const char* button; int deletions; };

    for (const auto& c : { Case { "Cancel", 0 }, Case { "Delete", 1 } })
    {
        SCOPED_TRACE (c.button);
        answers.clear();
        // The question holds the name and the path on two lines.
        dialogs->confirmDeletion ("Delete \"Mine\"?\nUser/Mine.rcp", [this] { answers.add ("delete"); });

        auto* alert = shownDialog();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), "Delete Preset");
        EXPECT_EQ (alert->getDescription(), "Delete Preset. Delete \"Mine\"?\nUser/Mine.rcp");
        EXPECT_EQ (buttonsOf (*alert), juce::StringArray ({ "Delete=1", "Cancel=0" }));
        // A delete question has no name field.
        EXPECT_EQ (alert->getTextEditor ("name"), nullptr);

        // Written only once, in the Delete case.
        if (c.deletions == 1)
            writePicture (alert->createComponentSnapshot (alert->getLocalBounds()), "delete-dialog.png");

        click (*alert, c.button);
        EXPECT_EQ (answers.size(), c.deletions);
    }
}

// The keyboard starts on "Cancel": Return and Escape from the display's keyboard cancel, and only
// "Replace" confirms.
TEST_F (Dialogs, ReplaceAsksTheQuestionAndConfirmsOnlyWithItsButton)
{
    struct Case { const char* answer; int replacements; };

    for (const auto& c : { Case { "Escape", 0 }, Case { "Return", 0 }, Case { "Cancel", 0 }, Case { "Replace", 1 } })
    {
        SCOPED_TRACE (c.answer);
        answers.clear();
        // Only the Replace button may call this; each case expects 0 or 1 replacements.
        dialogs->confirmReplacement ("A preset named \"Warm Vocal\" already exists in User. Replace it?", [this] { answers.add ("replace"); });

        auto* alert = shownDialog();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert, dialogs->getOpenDialog());
        EXPECT_EQ (alert->getName(), "Replace Preset");
        EXPECT_EQ (alert->getDescription(), "Replace Preset. A preset named \"Warm Vocal\" already exists in User. Replace it?");
        EXPECT_TRUE (alert->isCurrentlyModal());
        EXPECT_EQ (&alert->getLookAndFeel(), &look);
        EXPECT_EQ (buttonsOf (*alert), juce::StringArray ({ "Replace=1", "Cancel=0" }));
        EXPECT_EQ (&buttonNamed (*alert, "Replace")->getLookAndFeel(), &look);
        EXPECT_EQ (alert->getTextEditor ("name"), nullptr);
        // Focus on Cancel comes after the window shows, so the test waits for it. With the
        // keyboard there, Return answers Cancel.
        EXPECT_TRUE (runUntil ([alert] { return buttonNamed (*alert, "Cancel")->hasKeyboardFocus (false); }));

        if (c.replacements == 1)
            writePicture (alert->createComponentSnapshot (alert->getLocalBounds()), "replace-dialog.png");

        const juce::String answer (c.answer);

        if (answer == "Escape" || answer == "Return")
        {
            // The key goes through the display's keyboard as a real key event, not as a call on
            // the window, and the call must succeed.
            ASSERT_TRUE (answer == "Escape" ? TestKeyboard::pressEscape() : TestKeyboard::pressReturn());

            // Whether a window shows is asked of the display, which reads its queue without
            // handling it; the wait watches the dialog's owner instead.
            ASSERT_TRUE (runUntil ([this] { return dialogs->getOpenDialog() == nullptr; }));
            ASSERT_TRUE (runPendingMessages());
        }
        else
        {
            click (*alert, answer);
        }

        EXPECT_EQ (answers.size(), c.replacements);
        EXPECT_EQ (dialogs->getOpenDialog(), nullptr);
    }
}

TEST_F (Dialogs, DialogsThatGoBeforeTheyAreAnsweredCallNothing)
{
    dialogs->confirmDeletion ("Delete \"Mine\"?", [this] { answers.add ("first"); });
    ASSERT_NE (shownDialog(), nullptr);

    // A second question replaces the first; then the owner goes with the second still open,
    // as when the host closes the editor.
    dialogs->askForPresetName ("Mine", {}, [this] (const juce::String&) { answers.add ("second"); });
    // shownDialog waits for exactly one window, so the first question has closed by now.
    ASSERT_NE (shownDialog(), nullptr);
    EXPECT_EQ (shownDialog()->getName(), "Save Preset");

    // The owner goes with the second question open, and neither answer may be called.
    dialogs.reset();
    ASSERT_TRUE (runPendingMessages());

    EXPECT_TRUE (AlertWindows::visible().empty());
    EXPECT_TRUE (answers.isEmpty());
}

TEST_F (Dialogs, LookDrawsADarkRoundedBoxWithAThinOutline)
{
    dialogs->confirmDeletion ("Delete \"Mine\"?", [] {});
    auto* alert = shownDialog();
    ASSERT_NE (alert, nullptr);

    const auto picture = alert->createComponentSnapshot (alert->getLocalBounds());
    const auto h = picture.getHeight();

    // Inside: the body colour; on the edge halfway down: the outline; the very corner is
    // outside the rounded box.
    EXPECT_EQ (picture.getPixelAt (4, h / 2), juce::Colour (0xFF1A1A1A));
    // On the left edge halfway down, the red channel lies within 0x12 of 0x44, allowing for edge
    // smoothing.
    EXPECT_NEAR (picture.getPixelAt (0, h / 2).getRed(), 0x44, 0x12);
    // The corner pixel matches neither the body nor the outline colour, since it lies outside the
    // rounded box.
    EXPECT_NE (picture.getPixelAt (0, 0), juce::Colour (0xFF1A1A1A));
    EXPECT_NE (picture.getPixelAt (0, 0), juce::Colour (0xFF444444));
}
