// The plug-in's own power: the veil while it is off and the click that ends it, the BYPASS
// button, and the info line with its idle text and its on/off switch.

#include "support/EditorWindowSupport.h"

#include <string>
#include <vector>

using namespace EditorWindowSupport;

namespace
{
    class EditorPower : public EditorTest
    {
    protected:
        // Opening here means every test starts with the editor shown and powered on, and the
        // brightness measured now is the baseline that veilShows compares against.
        void SetUp() override
        {
            EditorTest::SetUp();
            open();
            unveiledBrightness = meanBrightness (picture());
        }

        juce::Image picture()  { return editor->createComponentSnapshot (editor->getLocalBounds()); }

        /** The veil is black at 80 %: what shows through is a fifth as bright. */
        bool veilShows()
        {
            // With the veil at 80 % black the picture falls to about a fifth of the baseline, so
            // the 0.4 threshold leaves room either way. For example, a baseline of 0.5 gives a
            // threshold of 0.2, and a veiled picture near 0.1 passes.
            const auto shown = meanBrightness (picture()) < 0.4f * unveiledBrightness;
            // The picture and the editor's own flag must agree, so a veil drawn without the flag,
            // or the flag without the drawing, fails here.
            EXPECT_EQ (shown, editor->bypassOverlayShown);
            return shown;
        }

        float unveiledBrightness = 0.0f;
    };

    /** What a host hears of one parameter, in order: touches, values and releases. */
    class HostEar final : private juce::AudioProcessorParameter::Listener
    {
    public:
        // The listener is added in the constructor and removed in the destructor, so an ear
        // declared inside a loop hears only what happens during that round.
        explicit HostEar (juce::AudioProcessorParameter& p) : parameter (p)  { parameter.addListener (this); }
        ~HostEar() override                                                  { parameter.removeListener (this); }

        std::vector<std::string> heard;

    private:
        // Any value of 0.5 or more reads as "on", so the power values 0 and 1 come out as "off"
        // and "on".
        void parameterValueChanged (int, float value) override          { heard.push_back (value >= 0.5f ? "on" : "off"); }
        void parameterGestureChanged (int, bool starting) override      { heard.push_back (starting ? "touch" : "release"); }

        juce::AudioProcessorParameter& parameter;
    };
}

TEST_F (EditorPower, VeilFollowsThePowerParameterWithinOnePoll)
{
    // The poll runs every 33 ms, about thirty times a second; the tests call timerCallback
    // themselves instead of waiting for it.
    EXPECT_EQ (editor->getTimerInterval(), 33);
    EXPECT_FALSE (veilShows());

    automate ("poweR power", 0.0f);
    // Changing the parameter alone does not move the flag; only the next poll does.
    EXPECT_FALSE (editor->bypassOverlayShown);
    editor->timerCallback();
    EXPECT_TRUE (veilShows());

    // "BYPASSED" lies 20 x 0.75 above the centre, in white.
    EXPECT_EQ (brightestPixel (picture().getClippedImage ({ 380, 290, 70, 20 })), juce::Colours::white);

    automate ("poweR power", 1.0f);
    editor->timerCallback();
    EXPECT_FALSE (veilShows());
}

TEST_F (EditorPower, EditorOpenedWhilePoweredOffShowsTheVeilAtOnce)
{
    close();
    automate ("poweR power", 0.0f);
    open();
    // No poll is run here: opening while powered off must raise the veil straight away.
    EXPECT_TRUE (editor->bypassOverlayShown);
    EXPECT_LT (meanBrightness (picture()), 0.4f * unveiledBrightness);
}

TEST_F (EditorPower, ClickOnTheBackgroundPowersOnAndIsOneStep)
{
    EditorTestSupport::DesktopMouse mouse (*editor);

    struct Press { const char* where; juce::Point<float> point; bool powersOn; };

    for (const auto& press : { Press { "artwork", { 400.0f, 100.0f }, true },
                               Press { "info line", { 300.0f, 614.0f }, true },
                               Press { "top bar", { 120.0f, 20.0f }, true },
                               Press { "drive knob", { 317.0f, 513.0f }, false },
                               Press { "EQ switch", { 565.0f, 265.0f }, false } })
    {
        SCOPED_TRACE (press.where);
        // Each round starts powered off with the veil raised, and the undo count is taken
        // afterwards so only the click itself can add a step.
        automate ("poweR power", 0.0f);
        editor->timerCallback();
        EXPECT_TRUE (runPendingMessages());
        const auto steps = editor->undoStack.size();

        mouse.click (press.point);
        EXPECT_TRUE (runPendingMessages());

        // Presses on the background end the bypass; presses on a control go to the control and
        // leave power at 0.
        if (press.powersOn)
        {
            EXPECT_EQ (value ("poweR power"), 1.0f);
            EXPECT_EQ (editor->undoStack.size(), steps + 1);
            EXPECT_TRUE (editor->powerButton.getToggleState());
        }
        else
        {
            EXPECT_EQ (value ("poweR power"), 0.0f);
        }

        // The EQ switch's parameter is set back to 1 after every round, so a press that toggled it
        // does not carry into the next round.
        automate ("EqP power", 1.0f);
    }

    // Undo takes the power-on click back.
    automate ("poweR power", 0.0f);
    editor->timerCallback();
    mouse.click ({ 400.0f, 100.0f });
    EXPECT_TRUE (runPendingMessages());
    ASSERT_EQ (value ("poweR power"), 1.0f);
    editor->undoButton.onClick();
    EXPECT_EQ (value ("poweR power"), 0.0f);
}

TEST_F (EditorPower, BypassTogglesPowerAsOneStep)
{
    // Power starts on, so the first click turns it off and records exactly one undo step.
    click (editor->bypassButton);
    EXPECT_EQ (value ("poweR power"), 0.0f);
    EXPECT_FALSE (editor->powerButton.getToggleState());
    EXPECT_EQ (editor->undoStack.size(), 1u);

    // The bypass button changes the parameter, but the veil still waits for the poll.
    editor->timerCallback();
    EXPECT_TRUE (veilShows());

    click (editor->bypassButton);
    EXPECT_EQ (value ("poweR power"), 1.0f);
    EXPECT_EQ (editor->undoStack.size(), 2u);
}

// Hosts that record automation by touch take a change only inside a gesture.
TEST_F (EditorPower, BypassButtonAndVeilSetThePowerInsideAGestureAsTheSwitchDoes)
{
    EditorTestSupport::DesktopMouse mouse (*editor);
    // Maps the control's bounds into editor coordinates and takes their centre, so each click
    // lands wherever the control is laid out.
    const auto centreOf = [this] (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()).toFloat().getCentre(); };

    struct Press { const char* what; juce::Point<float> point; bool poweredBefore; const char* powerAfter; };

    for (const auto& press : { Press { "BYPASS while on", centreOf (editor->bypassButton), true, "off" },
                               Press { "BYPASS while off", centreOf (editor->bypassButton), false, "on" },
                               Press { "the veil", { 400.0f, 100.0f }, false, "on" },
                               Press { "the power switch", centreOf (editor->powerButton), true, "off" } })
    {
        SCOPED_TRACE (press.what);
        automate ("poweR power", press.poweredBefore ? 1.0f : 0.0f);
        editor->timerCallback();
        EXPECT_TRUE (runPendingMessages());

        // The ear is created after the setup, so the automate call and the poll above are not
        // heard.
        HostEar ear (parameter ("poweR power"));
        mouse.click (press.point);
        EXPECT_TRUE (runPendingMessages());

        // Every press must give exactly one touch, one value and one release, in that order.
        EXPECT_EQ (ear.heard, (std::vector<std::string> { "touch", press.powerAfter, "release" }));
    }
}

TEST_F (EditorPower, IdleLineNamesTheRateAndTheOversampling)
{
    struct Case { double rate; const char* rateText; };

    // Each rate shows as the smallest of the listed rates at or above it. 0 and 32000 both show
    // "44.1k", 44100.5 already shows "48k", and anything above 176400, up to 384000, shows "192k".
    const Case rates[] = { { 0.0, "44.1k" }, { 32000.0, "44.1k" }, { 44100.0, "44.1k" }, { 44100.5, "48k" },
                           { 48000.0, "48k" }, { 48001.0, "88.2k" }, { 88200.0, "88.2k" }, { 96000.0, "96k" },
                           { 96001.0, "176.4k" }, { 176400.0, "176.4k" }, { 176401.0, "192k" }, { 384000.0, "192k" } };
    const char* const oversampling[] = { "OFF", "2x", "4x", "8x" };

    for (const auto& c : rates)
    {
        for (int choice = 0; choice < 4; ++choice)
        {
            processor->setRateAndBufferSizeDetails (c.rate, 512);
            // The choice index is passed as the raw parameter value, and 0 to 3 pick the labels
            // from "OFF" to "8x".
            automate ("os", (float) choice);
            // An empty text puts the idle line back; any other text, as below, replaces it word
            // for word.
            editor->updateTooltip ({});

            EXPECT_EQ (editor->infoLabel.getText(), juce::String ("SR: ") + c.rateText + " | Oversampling: " + oversampling[choice]) << c.rate;
        }
    }

    editor->updateTooltip ("RATIO: Compressor ratio");
    EXPECT_EQ (editor->infoLabel.getText(), "RATIO: Compressor ratio");
}

TEST_F (EditorPower, HelpTextSwitchClearsTheLineAndIsSavedAtOnce)
{
    // Away from where the window appears: a control under the pointer would show its help text.
    ASSERT_TRUE (TestPointer::moveTo (0, 0));
    EditorTestSupport::DesktopMouse mouse (*editor);
    // The idle line at the start reflects the default 44.1k rate with oversampling off.
    ASSERT_EQ (editor->infoLabel.getText(), "SR: 44.1k | Oversampling: OFF");

    click (editor->tooltipButton);
    EXPECT_FALSE (editor->showTooltips);
    EXPECT_EQ (editor->infoLabel.getText(), "");
    // The setting is written the moment the switch is clicked, not when the editor closes.
    EXPECT_EQ (storedSetting ("tooltipsEnabled"), "0");

    // With help text off, hovering over a control or the artwork leaves the line empty.
    mouse.moveTo ({ 317.0f, 513.0f });
    EXPECT_EQ (editor->infoLabel.getText(), "");
    mouse.moveTo ({ 400.0f, 100.0f });
    EXPECT_EQ (editor->infoLabel.getText(), "");

    // Back on, the line waits for the pointer.
    click (editor->tooltipButton);
    EXPECT_TRUE (editor->showTooltips);
    // Switching back on does not bring the idle text back; the line stays empty until the pointer
    // moves onto something.
    EXPECT_EQ (editor->infoLabel.getText(), "");
    EXPECT_EQ (storedSetting ("tooltipsEnabled"), "1");

    mouse.moveTo ({ 317.0f, 513.0f });
    EXPECT_EQ (editor->infoLabel.getText(), "INPUT DRIVE: Controls input saturation level");

    // The switch is no parameter change.
    EXPECT_TRUE (editor->undoStack.empty());
}

TEST_F (EditorPower, HelpTextSwitchIsRestoredOnReopening)
{
    click (editor->tooltipButton);
    close();

    open();
    EXPECT_FALSE (editor->showTooltips);
    EXPECT_FALSE (editor->tooltipButton.getToggleState());

    click (editor->tooltipButton);
    close();

    open();
    EXPECT_TRUE (editor->showTooltips);
    // After reopening with help text on, the idle line is shown again.
    EXPECT_EQ (editor->infoLabel.getText(), "SR: 44.1k | Oversampling: OFF");
}

TEST_F (EditorPower, VeilTextsFollowTheScale)
{
    automate ("poweR power", 0.0f);
    editor->timerCallback();

    // The white rows of "BYPASSED": as tall again at twice the width, centred 20 x r above the middle.
    struct Extent { float middle, height; };

    const auto whiteRows = [this] (int width)
    {
        // The height keeps the 1100 by 852 proportion. For example, 550 gives 426, and r is 0.5.
        editor->setSize (width, (int) std::lround (width * 852.0 / 1100.0));
        const auto r = (float) width / 1100.0f;
        const auto image = picture();
        int top = image.getHeight(), bottom = 0;

        // Only columns within 120 r of the centre are searched. At width 550 that is x from 215 to
        // 334, which keeps other bright pixels out of the search.
        for (int y = 0; y < image.getHeight(); ++y)
            for (auto x = (int) (width / 2 - 120 * r); x < (int) (width / 2 + 120 * r); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.9f)
                {
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }

        // The middle of the white rows must sit 20 r above the picture's centre, within 4 r.
        EXPECT_NEAR ((top + bottom) / 2.0f, image.getHeight() / 2.0f - 20.0f * r, 4.0f * r) << width;
        return Extent { (top + bottom) / 2.0f, (float) (bottom - top + 1) };
    };

    const auto small = whiteRows (550);
    const auto large = whiteRows (1100);
    // Doubling the width must double the text height, within 3 pixels for rounding.
    EXPECT_NEAR (large.height, 2.0f * small.height, 3.0f);
}
