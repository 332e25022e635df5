// The editor window as a host opens it: size and settings file, every control at its place at
// each scale, what lies under the pointer, the bindings, paint and the help texts.

#include "support/EditorWindowSupport.h"

#include <BinaryData.h>

#include <cstdlib>

using namespace EditorWindowSupport;
using Editor = QuorlinAudioProcessorEditor;

namespace
{
    // One row per placed child. It ties the name printed in failure messages to an accessor that
    // reaches the child on a given editor, the child's bounds in 1100-wide design units, and its
    // help text.
    struct LayoutRow
    {
        const char* name;
        // A plain function pointer, so both the capture-less lambdas and the knobNumber
        // instantiations fit the same field.
        juce::Component* (*member) (Editor&);
        juce::Rectangle<int> designRect;
        // nullptr marks a child with no help text. Loops that move the pointer skip these rows,
        // and the help-text list never draws from them.
        const char* tooltip;
    };

    // Maps the 1-based knob number used in names and help texts to the 0-based index in
    // knobSliders, so knobNumber<4> reads knobSliders[3].
    template <int number>
    juce::Component* knobNumber (Editor& e)  { return e.knobSliders[number - 1].get(); }

    // Every child placed in design units, in layout order, with its help text.
    const LayoutRow layoutRows[] = {
        { "logo",    [] (Editor& e) -> juce::Component* { return &e.logoButton; },      { 19, 16, 30, 30 },    "Click for About and Plugin Info" },
        { "meter",   [] (Editor& e) -> juce::Component* { return &e.topBarMeter; },     { 59, 16, 80, 30 },    nullptr },
        { "undo",    [] (Editor& e) -> juce::Component* { return &e.undoButton; },      { 183, 16, 30, 30 },   "UNDO: Revert last parameter change" },
        { "redo",    [] (Editor& e) -> juce::Component* { return &e.redoButton; },      { 219, 16, 30, 30 },   "REDO: Restore last undone change" },
        { "heart",   [] (Editor& e) -> juce::Component* { return &e.heartButton; },     { 293, 16, 30, 30 },   "FAVORITE: Toggle favorite for current preset" },
        { "presets", [] (Editor& e) -> juce::Component* { return e.presetSelector.get(); }, { 331, 16, 260, 30 }, nullptr },
        { "prev",    [] (Editor& e) -> juce::Component* { return &e.prevButton; },      { 597, 16, 27, 30 },   "PREV: Load previous preset" },
        { "next",    [] (Editor& e) -> juce::Component* { return &e.nextButton; },      { 630, 16, 27, 30 },   "NEXT: Load next preset" },
        { "save",    [] (Editor& e) -> juce::Component* { return &e.saveButton; },      { 701, 16, 27, 30 },   "SAVE: Save current settings as preset" },
        { "delete",  [] (Editor& e) -> juce::Component* { return &e.deleteButton; },    { 734, 16, 27, 30 },   "DELETE: Delete current preset" },
        { "A",       [] (Editor& e) -> juce::Component* { return &e.compareAButton; },  { 805, 16, 27, 30 },   "A/B COMPARE: Switch to state A" },
        { "B",       [] (Editor& e) -> juce::Component* { return &e.compareBButton; },  { 838, 16, 27, 30 },   "A/B COMPARE: Switch to state B" },
        { "os",      [] (Editor& e) -> juce::Component* { return &e.oversamplingBox; }, { 945, 16, 64, 30 },   "OVX: Oversampling multiplier (1x / 2x / 4x / 8x)" },
        { "knob1",   knobNumber<1>,  { 373, 634, 100, 100 }, "INPUT DRIVE: Controls input saturation level" },
        { "knob2",   knobNumber<2>,  { 33, 440, 167, 167 },  "GAIN: Main gain control" },
        { "knob4",   knobNumber<4>,  { 790, 620, 100, 100 }, "LOW CUT: High-pass filter frequency (Hz)" },
        { "knob3",   knobNumber<3>,  { 712, 427, 167, 167 }, "LOW: Low frequency EQ band" },
        { "knob5",   knobNumber<5>,  { 828, 269, 167, 167 }, "MID: Mid frequency EQ band" },
        { "knob6",   knobNumber<6>,  { 901, 440, 167, 167 }, "HIGH: High frequency EQ band" },
        { "knob7",   knobNumber<7>,  { 500, 647, 100, 100 }, "MIX: Comp/EQ wet-dry mix (%)" },
        { "knob8",   knobNumber<8>,  { 626, 634, 100, 100 }, "OUTPUT: Output level control" },
        { "knob9",   knobNumber<9>,  { 211, 620, 100, 100 }, "RATIO: Compressor ratio" },
        { "knob10",  knobNumber<10>, { 108, 269, 167, 167 }, "ATTACK: Compressor attack time" },
        { "knob11",  knobNumber<11>, { 223, 427, 167, 167 }, "RELEASE: Compressor release time" },
        { "eq",      [] (Editor& e) -> juce::Component* { return &e.eqButton; },        { 729, 328, 49, 52 },  "EQ: Toggle equalizer section on/off" },
        { "power",   [] (Editor& e) -> juce::Component* { return &e.powerButton; },     { 68, 614, 96, 98 },   "POWER: Toggle plugin processing on/off" },
        { "comp",    [] (Editor& e) -> juce::Component* { return &e.compButton; },      { 323, 328, 49, 52 },  "COMP: Toggle compressor section on/off" },
        { "typeA",   [] (Editor& e) -> juce::Component* { return &e.typeAButton; },     { 387, 572, 100, 78 }, "TYPE A: Channel type A" },
        { "typeB",   [] (Editor& e) -> juce::Component* { return &e.typeBButton; },     { 462, 582, 100, 78 }, "TYPE B: Channel type B" },
        { "typeC",   [] (Editor& e) -> juce::Component* { return &e.typeCButton; },     { 539, 582, 100, 78 }, "TYPE C: Channel type C" },
        { "typeD",   [] (Editor& e) -> juce::Component* { return &e.typeDButton; },     { 613, 572, 100, 78 }, "TYPE D: Channel type D" },
        { "needle",  [] (Editor& e) -> juce::Component* { return &e.needleMeter; },     { 425, 297, 250, 126 }, nullptr },
        { "ring",    [] (Editor& e) -> juce::Component* { return &e.outputMeter; },     { 495, 417, 110, 110 }, nullptr },
        { "info",    [] (Editor& e) -> juce::Component* { return &e.tooltipButton; },   { 10, 807, 26, 26 },   nullptr },
        { "bypass",  [] (Editor& e) -> juce::Component* { return &e.bypassButton; },    { 960, 805, 120, 28 }, "BYPASS: Toggle plugin bypass on/off" },
    };

    // Keeps the 1100 x 852 proportions with rounding rather than truncation. 825 gives exactly
    // 639, and 700 gives 542.18, which rounds to 542.
    int heightFor (int width)  { return (int) std::lround (width * 852.0 / 1100.0); }

    /** Where a child shows in the window: its bounds through its transform. */
    juce::Rectangle<float> windowRect (juce::Component& child)
    {
        // Children keep their design bounds and get a scale transform, so the window position is
        // the bounds mapped through that transform. For knob 1 at 825 wide, (373, 634, 100, 100)
        // times 0.75 gives (279.75, 475.5, 75, 75).
        return child.getBounds().toFloat().transformedBy (child.getTransform());
    }

    // Scales the design centre before converting to whole pixels. For knob 1 at 0.75, the centre
    // (423, 684) becomes (317.25, 513), which converts to (317, 513).
    juce::Point<int> windowCentre (const juce::Rectangle<int>& designRect, float r)
    {
        return (designRect.toFloat().getCentre() * r).toInt();
    }

    // A hit on a grandchild, such as part of a composite control, still counts for the row. A null
    // hit fails unless member is also null.
    bool isOrInside (juce::Component* found, juce::Component* member)
    {
        return found == member || (found != nullptr && member->isParentOf (found));
    }

    // The fixture for every test below. open, close, editor, processor and the settings helpers
    // all come from EditorTest.
    class EditorWindow : public EditorTest {};
}

// With no stored ratio, the editor opens at 0.75 of the 1100 x 852 design: 825 x 639.
TEST_F (EditorWindow, OpensAtTheDefaultSizeWithHelpTextsOnWithoutASettingsFile)
{
    // Guards the premise: a leftover settings file would supply its own ratio and help-text
    // switch.
    ASSERT_FALSE (settingsFileOnDisk().exists());
    open();

    EXPECT_EQ (editor->getWidth(), 825);
    EXPECT_EQ (editor->getHeight(), 639);
    EXPECT_TRUE (editor->showTooltips);
    EXPECT_TRUE (editor->tooltipButton.getToggleState());
    EXPECT_EQ (editor->infoLabel.getText(), "SR: 44.1k | Oversampling: OFF");
    EXPECT_FLOAT_EQ (editor->infoLabel.getFont().getHeight(), 14.0f);

    // The limits are 0.5 and 1.5 times the design size: 550 x 426 and 1650 x 1278. The aspect
    // ratio stays fixed at 1100 / 852.
    EXPECT_TRUE (editor->isResizable());
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1100.0 / 852.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 550);
    EXPECT_EQ (constrainer->getMinimumHeight(), 426);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1650);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1278);

    // The first layout's value reaches the disk when the editor closes.
    close();
    // Nothing was resized after opening, so 0.75 here can only come from the opening layout.
    EXPECT_EQ (storedSetting ("sizeRatio").getDoubleValue(), 0.75);
}

// Each child keeps its design bounds at every width and only its transform carries the scale. The
// info line is the exception: it is laid out in window pixels with a font scaled from 16.
TEST_F (EditorWindow, EveryChildSitsAtItsDesignPlaceScaledByTheWidth)
{
    struct InfoLine { int width; juce::Rectangle<int> bounds; float fontHeight; };

    // The info-line bounds are the 1100 values (42, 807, 900, 26) times the ratio, truncated. At
    // 825, 42 x 0.75 = 31.5 gives 31 and 807 x 0.75 = 605.25 gives 605. The font is 16 x r: 8, 12
    // and 16.
    for (const auto& expected : { InfoLine { 550, { 21, 403, 450, 13 }, 8.0f },
                                  InfoLine { 825, { 31, 605, 675, 19 }, 12.0f },
                                  InfoLine { 1100, { 42, 807, 900, 26 }, 16.0f } })
    {
        // Opens only on the first pass. Later widths resize the same editor, so each layout starts
        // from the previous one.
        if (editor == nullptr)
            open();

        editor->setSize (expected.width, heightFor (expected.width));
        const auto r = (float) expected.width / 1100.0f;
        SCOPED_TRACE (expected.width);

        for (const auto& row : layoutRows)
        {
            auto& child = *row.member (*editor);
            // If the layout scaled bounds instead of using a transform, this would fail for every
            // row at 550 and 825, though not at 1100.
            EXPECT_EQ (child.getBounds(), row.designRect) << row.name;
            EXPECT_EQ (child.getTransform(), juce::AffineTransform::scale (r)) << row.name;
        }

        EXPECT_EQ (editor->infoLabel.getBounds(), expected.bounds);
        EXPECT_TRUE (editor->infoLabel.getTransform().isIdentity());
        EXPECT_FLOAT_EQ (editor->infoLabel.getFont().getHeight(), expected.fontHeight);
        // The ratio is written into the in-memory settings at every layout. r is a float, and 0.5,
        // 0.75 and 1.0 are exact in both precisions, so exact equality holds.
        EXPECT_EQ (editor->appProperties.getCommonSettings (true)->getDoubleValue ("sizeRatio"), (double) r);
    }

    // Returning to 825 must restore the transform, not accumulate on top of the 1100 one.
    editor->setSize (825, 639);
    EXPECT_EQ (windowRect (knob (1)), juce::Rectangle<float> (279.75f, 475.5f, 75.0f, 75.0f));
}

// The layout follows the width alone. At 825 x 700, knob 1, the info line and bypass sit exactly
// where they sit at 825 x 639, and only the artwork stretches taller.
TEST_F (EditorWindow, AHeightThatBreaksTheProportionsOnlyStretchesTheArtwork)
{
    open().setSize (825, 700);

    EXPECT_EQ (windowRect (knob (1)), juce::Rectangle<float> (279.75f, 475.5f, 75.0f, 75.0f));
    EXPECT_EQ (editor->infoLabel.getBounds(), juce::Rectangle<int> (31, 605, 675, 19));
    EXPECT_EQ (editor->bypassButton.getBounds(), juce::Rectangle<int> (960, 805, 120, 28));
}

TEST_F (EditorWindow, EachRowOwnsThePointAtItsCentre)
{
    // getComponentAt returns nothing for an invisible component, so the editor must be shown
    // before hit testing.
    open().setVisible (true);
    // The centres below are scaled by 0.75, which is valid only at the default width.
    ASSERT_EQ (editor->getWidth(), 825);

    for (const auto& row : layoutRows)
        EXPECT_TRUE (isOrInside (editor->getComponentAt (windowCentre (row.designRect, 0.75f)), row.member (*editor))) << row.name;

    // The info line lets the pointer through to the editor.
    EXPECT_EQ (editor->getComponentAt (editor->infoLabel.getBounds().getCentre()), editor.get());
}

// The settings options are built from the environment. Under the test run, VASTREL_SETTINGS_FOLDER
// redirects the file into a folder of its own.
TEST_F (EditorWindow, SettingsFileOptions)
{
    const auto options = QuorlinAudioProcessorEditor::settingsOptions();
    EXPECT_EQ (options.applicationName, "VastrelV3");
    EXPECT_EQ (options.filenameSuffix, "settings");
    EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
    EXPECT_TRUE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.processLock, nullptr);
    // The file the options name is the same one the fixture's helpers read and write.
    EXPECT_EQ (options.getDefaultFile(), settingsFileOnDisk());

    // Without the test run's folder: the framework's own places, only named here, never opened.
    const auto folder = settingsFolder().getFullPathName();
    // Drops the override so the options are built as they would be outside tests. It is restored
    // on the next line, before any expectation, so a failing check cannot leave later tests
    // without their folder.
    ASSERT_EQ (unsetenv ("VASTREL_SETTINGS_FOLDER"), 0);
    const auto production = QuorlinAudioProcessorEditor::settingsOptions();
    ASSERT_EQ (setenv ("VASTREL_SETTINGS_FOLDER", folder.toRawUTF8(), 1), 0);

    EXPECT_EQ (production.folderName, "");
    // With folderName empty, the framework's default location for a file common to all users
    // applies, combined with the application name and suffix.
    EXPECT_EQ (production.getDefaultFile().getFullPathName(), "/var/.VastrelV3/VastrelV3.settings");
}

// Each stored string is read as a ratio of the 1100-wide design. Values in range size the window,
// and values past the limits clamp to 550 or 1650. Zero, negative, nan, inf, 1e300 and text that
// does not parse all open at 825 x 639 instead.
TEST_F (EditorWindow, SizeRatioFromTheSettingsFile)
{
    struct Case { const char* stored; int width, height; };

    // Unusable ratios fall back to the default; others are kept within the size limits.
    for (const auto& c : { Case { "0.75", 825, 639 }, Case { "1.5", 1650, 1278 }, Case { "1.0", 1100, 852 }, Case { "0.5", 550, 426 },
                           Case { "0.3", 550, 426 }, Case { "2.0", 1650, 1278 }, Case { "0", 825, 639 }, Case { "-1", 825, 639 },
                           Case { "nan", 825, 639 }, Case { "inf", 825, 639 }, Case { "1e300", 825, 639 }, Case { "wide", 825, 639 } })
    {
        // Removes the file the previous case wrote on close, so each case reads only its own
        // value.
        settingsFolder().deleteRecursively();
        writeSetting ("sizeRatio", c.stored);

        open();
        EXPECT_EQ (editor->getWidth(), c.width) << c.stored;
        EXPECT_EQ (editor->getHeight(), c.height) << c.stored;
        close();
    }
}

TEST_F (EditorWindow, ReopensAtTheWidthItClosedAtEveryTime)
{
    // The stored ratio is the width / 1100 in single precision: 700 / 1100 lies a little below
    // 7 / 11, and a truncated restore lost a pixel at every opening.
    for (const auto width : { 550, 651, 700, 733, 999, 1287, 1650 })
    {
        settingsFolder().deleteRecursively();
        // The integer height truncates, for example 700 x 852 / 1100 = 542.18 gives 542. The
        // editor's constrainer settles the final height, and the stored ratio comes from the
        // width.
        open().setSize (width, width * 852 / 1100);
        close();

        // Each close writes the ratio again, so any rounding drift would compound over three
        // openings rather than show once.
        for (int opening = 1; opening <= 3; ++opening)
        {
            open();
            EXPECT_EQ (editor->getWidth(), width) << "opening " << opening;
            // The height is always derived from the restored width with rounding, whatever integer
            // height was set before closing.
            EXPECT_EQ (editor->getHeight(), juce::roundToInt (width * 852.0 / 1100.0)) << width << ", opening " << opening;
            close();
        }
    }
}

TEST_F (EditorWindow, HelpTextSwitchFromTheSettingsFile)
{
    // "0" switches the help texts off. The toggle, the flag and an empty info line must all agree
    // on opening.
    writeSetting ("tooltipsEnabled", "0");
    open();

    EXPECT_FALSE (editor->showTooltips);
    EXPECT_FALSE (editor->tooltipButton.getToggleState());
    EXPECT_EQ (editor->infoLabel.getText(), "");
}

TEST_F (EditorWindow, LayingOutAgainAtTheSameWidthStartsNoSave)
{
    // The first opening and closing leaves a file whose ratio matches the default width, so the
    // second opening has nothing new to store.
    open();
    close();

    open();
    auto& settings = *editor->appProperties.getCommonSettings (true);
    // Opening at the stored ratio must not mark the settings dirty, otherwise every opening would
    // schedule a disk write.
    EXPECT_FALSE (settings.needsToBeSaved());

    // Laying out again at an unchanged width writes the same ratio and must stay clean.
    editor->resized();
    EXPECT_FALSE (settings.needsToBeSaved());

    // A real width change stores a new ratio and so needs saving.
    editor->setSize (1100, 852);
    EXPECT_TRUE (settings.needsToBeSaved());
}

// The framework learns whether the machine-wide file can be written by saving it, and a save
// waits for the disk: an opening does it once its window has been painted, not before.
TEST_F (EditorWindow, OpeningSavesTheSettingsFileOnlyOnceTheWindowIsPainted)
{
    writeSetting ("sizeRatio", "0.75");
    const juce::Time longAgo (2020, 0, 1, 12, 0);
    // Sets the file's time to a fixed point in the past so that any save, even of identical
    // contents, shows as a changed modification time.
    ASSERT_TRUE (settingsFileOnDisk().setLastModificationTime (longAgo));

    open();
    // Pending messages are drained first, so a save queued by opening would already have run
    // before the next check.
    EXPECT_TRUE (TestSupport::runPendingMessages());
    EXPECT_EQ (settingsFileOnDisk().getLastModificationTime(), longAgo);

    // Painting the window is what releases the deferred save.
    EditorTestSupport::snapshot (*editor);
    EXPECT_TRUE (TestSupport::runUntil ([longAgo] { return settingsFileOnDisk().getLastModificationTime() != longAgo; }));
    // The save rewrites the ratio the file already held, unchanged.
    EXPECT_EQ (storedSetting ("sizeRatio").getDoubleValue(), 0.75);
}

TEST_F (EditorWindow, InfoLineFontIsFourteenUntilTheNextLayout)
{
    open();
    EXPECT_FLOAT_EQ (editor->infoLabel.getFont().getHeight(), 14.0f);

    // Going to 1100 first forces a real resize. Setting 825 while already 825 might not lay out
    // again, and then the opening font of 14 would remain instead of 16 x 0.75 = 12.
    editor->setSize (1100, 852);
    editor->setSize (825, 639);
    EXPECT_FLOAT_EQ (editor->infoLabel.getFont().getHeight(), 12.0f);
}

TEST_F (EditorWindow, PaintsTheBlackBarTheCaptionAndTheArtworkBelow)
{
    open();
    // A snapshot paints the editor and all children into one image at window scale.
    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());

    // At 825 the bar is 46 high; x = 120 lies between the top-bar controls.
    for (int y = 0; y < 46; ++y)
        EXPECT_EQ (picture.getPixelAt (120, y), juce::Colours::black) << y;

    // The bar ends at row 46 (62 x 0.75 = 46.5, truncated). At least 11 of the next 14 rows at x =
    // 120 must differ from black, showing the artwork starts right there.
    auto artworkRows = 0;

    for (int y = 46; y < 60; ++y)
        artworkRows += picture.getPixelAt (120, y) != juce::Colours::black ? 1 : 0;

    EXPECT_GT (artworkRows, 10);

    // "OVX" is drawn in (681, 12, 25, 22), left of the box; the strip before it stays black.
    auto captionPixels = 0;

    // Pixels brighter than 0.3 inside the caption box count as caption. The 20 columns before it
    // must be pure black bar.
    for (int y = 12; y < 34; ++y)
    {
        for (int x = 681; x < 706; ++x)
            captionPixels += picture.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;

        for (int x = 660; x < 680; ++x)
            EXPECT_EQ (picture.getPixelAt (x, y), juce::Colours::black) << x << ", " << y;
    }

    EXPECT_GT (captionPixels, 10);
}

// Compares the painted title region with the background image drawn independently into a fresh
// image using the same placement. The match must be exact in every channel.
TEST_F (EditorWindow, ArtworkIsStretchedIntoTheAreaBelowTheBar)
{
    open();
    const auto artwork = juce::ImageCache::getFromMemory (BinaryData::background_png, BinaryData::background_pngSize);
    // 790 artwork rows plus the 62-unit bar give the 852 design height.
    ASSERT_EQ (artwork.getBounds(), juce::Rectangle<int> (0, 0, 1100, 790));

    struct Size { int width, height; };

    // The title, which no control covers, at one and at two screen pixels per unit, also when a
    // host imposes a height that breaks the proportions.
    for (const auto pixelScale : { 1.0f, 2.0f })
    {
        // Includes 825 x 700, where the artwork's vertical scale differs from the horizontal one.
        for (const auto [width, height] : { Size { 825, 639 }, Size { 1100, 852 }, Size { 550, 426 }, Size { 825, 700 } })
        {
            editor->setSize (width, height);
            // Truncated like the painted bar: 825 gives 46, 1100 gives 62 and 550 gives 31.
            const auto bar = (int) (62.0f * (float) width / 1100.0f);
            const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, pixelScale);
            const auto scale = (float) width / 1100.0f;

            // An RGB image cleared to black, matching the snapshot's size at the chosen pixel
            // scale.
            juce::Image expected (juce::Image::RGB, picture.getWidth(), picture.getHeight(), true);
            {
                juce::Graphics g (expected);
                // Applies the same pixel scale as the snapshot, so both draw at identical device
                // pixels.
                g.addTransform (juce::AffineTransform::scale (pixelScale));
                // Stretches the whole 1100 x 790 artwork into the area below the bar, for example
                // (0, 46, 825, 593) at 825 x 639.
                g.drawImage (artwork, 0, bar, width, editor->getHeight() - bar, 0, 0, 1100, 790);
            }

            // At 1100 x 852 this is (852 - 62) / 790 = 1. At 825 x 639 it is 593 / 790, about
            // 0.7506.
            const auto artworkScale = (float) (height - bar) / 790.0f;
            // The title area in artwork units is (350, 50, 400, 50), scaled horizontally by the
            // width ratio and vertically by the artwork scale. At 825 x 639 that is about (262.5,
            // 83.5, 300, 37.5).
            const auto title = juce::Rectangle<float> (350.0f * scale, (float) bar + 50.0f * artworkScale, 400.0f * scale, 50.0f * artworkScale);
            // Converts to device pixels, for example doubling every coordinate at pixel scale 2.
            const auto inPixels = (title * pixelScale).toNearestInt();
            auto worst = 0;

            for (int y = inPixels.getY(); y < inPixels.getBottom(); ++y)
                for (int x = inPixels.getX(); x < inPixels.getRight(); ++x)
                {
                    const auto a = picture.getPixelAt (x, y), b = expected.getPixelAt (x, y);
                    worst = juce::jmax (worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                        std::abs (a.getBlue() - b.getBlue()));
                }

            // Any difference shows that something other than the stretched artwork is drawn over
            // the title, or that the artwork is placed differently.
            EXPECT_EQ (worst, 0) << width << " x " << height << " at " << pixelScale;
        }
    }
}

TEST_F (EditorWindow, ControlsAreBoundToTheirParameters)
{
    struct Knob { int number; double minimum, maximum, defaultValue; };

    open();

    // Each knob's range and default as seen through its parameter binding. For example, knob 8
    // runs from -81 to 10 with default -10, and knob 7 defaults to the top of its 0 to 100 range.
    for (const auto& k : { Knob { 1, 0.0, 24.0, 0.0 }, Knob { 2, 0.0, 25.0, 0.0 }, Knob { 3, -10.0, 10.0, 0.0 },
                           Knob { 4, 20.0, 60.0, 20.0 }, Knob { 5, -10.0, 10.0, 0.0 }, Knob { 6, -10.0, 10.0, 0.0 },
                           Knob { 7, 0.0, 100.0, 100.0 }, Knob { 8, -81.0, 10.0, -10.0 }, Knob { 9, 1.0, 5.0, 1.0 },
                           Knob { 10, 1.0, 6.0, 1.0 }, Knob { 11, 1.0, 6.0, 1.0 } })
    {
        auto& slider = knob (k.number);
        EXPECT_EQ (slider.getMinimum(), k.minimum) << k.number;
        EXPECT_EQ (slider.getMaximum(), k.maximum) << k.number;
        EXPECT_NEAR (slider.getValue(), k.defaultValue, 1.0e-4) << k.number;
        // A double-click returns each knob to the parameter's default, the same value it opens at.
        EXPECT_TRUE (slider.isDoubleClickReturnEnabled()) << k.number;
        EXPECT_NEAR (slider.getDoubleClickReturnValue(), k.defaultValue, 1.0e-4) << k.number;
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag) << k.number;
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox) << k.number;
    }

    // The names are checked as the code sets them, including knob 1's capital K.
    EXPECT_EQ (knob (1).getName(), "Knob1");
    EXPECT_EQ (knob (3).getName(), "knob3");
    EXPECT_EQ (knob (6).getName(), "knob6");

    // Host automation reaches the controls on the message thread at once.
    automate ("EqP power", 0.0f);
    automate ("TypeC power", 1.0f);
    automate ("os", 2.0f);
    knob (7).setValue (40.0, juce::sendNotificationSync);

    // The eq parameter was automated to 0, while comp and power keep their default on state.
    EXPECT_FALSE (editor->eqButton.getToggleState());
    EXPECT_TRUE (editor->compButton.getToggleState());
    EXPECT_TRUE (editor->powerButton.getToggleState());
    EXPECT_TRUE (editor->typeCButton.getToggleState());
    // Combo-box ids are the choice index plus one, so parameter value 2 selects id 3, shown as
    // "4x".
    EXPECT_EQ (editor->oversamplingBox.getSelectedId(), 3);
    EXPECT_EQ (editor->oversamplingBox.getText(), "4x");
    EXPECT_NEAR (value ("knob7"), 40.0f, 1.0e-4f);

    Retrotogglebutton* const types[] = { &editor->typeAButton, &editor->typeBButton, &editor->typeCButton, &editor->typeDButton };

    for (auto* type : types)
    {
        // All four type buttons share one radio group id, so clicking one releases the others.
        EXPECT_EQ (type->getRadioGroupId(), 42);
        EXPECT_TRUE (type->getClickingTogglesState());
    }
}

TEST_F (EditorWindow, OpeningRecordsNoUndoStep)
{
    // Automating before the editor exists means opening must pick up the state without treating it
    // as a user change.
    automate ("TypeC power", 1.0f);
    open();
    EXPECT_TRUE (runPendingMessages());

    // Syncing controls to the parameter state on opening must push no undo step, and the buttons
    // stay disabled with empty stacks.
    EXPECT_TRUE (editor->undoStack.empty());
    EXPECT_TRUE (editor->redoStack.empty());
    EXPECT_FALSE (editor->undoButton.isEnabled());
    EXPECT_FALSE (editor->redoButton.isEnabled());
    EXPECT_TRUE (editor->typeCButton.getToggleState());
}

TEST_F (EditorWindow, ThirtyHelpTextsOneListenerPerControl)
{
    open();
    // One listener per control that has a help text: 30 rows of layoutRows, leaving out logo-free
    // rows such as the meters, presets, needle, ring and info button.
    ASSERT_EQ (editor->tooltipListeners.size(), 30);

    juce::StringArray expected;

    // Indices into layoutRows in the order the listeners are created: knobs 1 to 11 by number,
    // then power, comp and eq, types A to D, the oversampling box, undo and redo, heart, prev and
    // next, save and delete, A and B, the logo and bypass.
    for (const auto index : { 13, 14, 16, 15, 17, 18, 19, 20, 21, 22, 23, 25, 26, 24, 27, 28, 29, 30, 12, 2, 3, 4, 6, 7, 8, 9, 10, 11, 0, 34 })
        expected.add (layoutRows[index].tooltip);

    juce::StringArray texts;

    for (auto* listener : editor->tooltipListeners)
        texts.add (listener->text);

    EXPECT_EQ (texts, expected);
}

TEST_F (EditorWindow, PointerOverAControlShowsItsHelpTextAndOverNothingTheIdleLine)
{
    // With a 48 kHz rate and oversampling value 2, the idle line reads "SR: 48k | Oversampling:
    // 4x".
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    automate ("os", 2.0f);
    open();
    EditorTestSupport::DesktopMouse mouse (*editor);

    // Every row with a help text is entered from the artwork and left back to it, so each enter
    // and each exit is checked.
    for (const auto& row : layoutRows)
    {
        if (row.tooltip == nullptr)
            continue;

        mouse.moveTo (windowCentre (row.designRect, 0.75f).toFloat());
        EXPECT_EQ (editor->infoLabel.getText(), row.tooltip) << row.name;

        // At 0.75, this point is (533, 133) in design units. That lies below the bar and above
        // every control, on bare artwork.
        mouse.moveTo ({ 400.0f, 100.0f });
        EXPECT_EQ (editor->infoLabel.getText(), "SR: 48k | Oversampling: 4x") << row.name;
    }

    // Over the box's text as well as over its arrow.
    mouse.moveTo ({ 724.0f, 23.0f });
    // At 825 wide the box spans x 708.75 to 756.75, so 724 falls on its text and 746 on its arrow.
    // Both parts must show the box's help text.
    EXPECT_EQ (editor->infoLabel.getText(), "OVX: Oversampling multiplier (1x / 2x / 4x / 8x)");
    mouse.moveTo ({ 746.0f, 23.0f });
    EXPECT_EQ (editor->infoLabel.getText(), "OVX: Oversampling multiplier (1x / 2x / 4x / 8x)");

    // The meters, the preset field and the info line have no help text.
    for (const auto* name : { "meter", "presets", "needle", "ring" })
    {
        // Moves to the named row's centre. Each of these children has no help text, so the idle
        // line must remain.
        for (const auto& row : layoutRows)
            if (juce::String (row.name) == name)
                mouse.moveTo (windowCentre (row.designRect, 0.75f).toFloat());

        EXPECT_EQ (editor->infoLabel.getText(), "SR: 48k | Oversampling: 4x") << name;
    }

    // The info line passes the pointer through to the editor, which counts as no control.
    mouse.moveTo (editor->infoLabel.getBounds().getCentre().toFloat());
    EXPECT_EQ (editor->infoLabel.getText(), "SR: 48k | Oversampling: 4x");
}

namespace
{
    /** The item of the open pop-up menu that shows the text, or nullptr. */
    juce::Component* openMenuItem (const juce::String& text)
    {
        // Searches depth first, in child order, and returns the first descendant whose
        // accessibility title equals the text.
        std::function<juce::Component* (juce::Component&)> find = [&] (juce::Component& parent) -> juce::Component*
        {
            for (auto* child : parent.getChildren())
            {
                if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                    return child;

                // Recurses into each child before moving on to its next sibling, so nested menu
                // items are found.
                if (auto* found = find (*child))
                    return found;
            }

            return nullptr;
        };

        // An open pop-up menu is the modal component. With none open, the result is nullptr.
        auto* menu = juce::Component::getCurrentlyModalComponent();
        return menu != nullptr ? find (*menu) : nullptr;
    }
}

// The idle line is rebuilt at each poll while it shows: a choice picked in the box's menu, with
// the pointer ending on the artwork and so on no control, and a host's new sample rate show at
// the next tick, not only when the pointer next crosses a control.
TEST_F (EditorWindow, IdleLineFollowsTheOversamplingChoiceAndTheSampleRateAtTheNextTick)
{
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    open();
    // A 33 ms timer drives the polling that rebuilds the idle line.
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 33);

    EditorTestSupport::DesktopMouse mouse (*editor);
    // Pointer on bare artwork, so the idle line shows. Oversampling is at its default, OFF.
    mouse.moveTo ({ 400.0f, 100.0f });
    ASSERT_EQ (editor->infoLabel.getText(), "SR: 48k | Oversampling: OFF");

    // One tick is one call of the poll; the timer's own calls are held back meanwhile.
    editor->stopTimer();

    struct Pick { const char* item; float parameter; const char* line; };

    // Menu item texts differ in case from the line's text: "off" selects value 0, which shows as
    // OFF.
    for (const auto& pick : { Pick { "4x", 2.0f, "SR: 48k | Oversampling: 4x" }, Pick { "8x", 3.0f, "SR: 48k | Oversampling: 8x" },
                              Pick { "off", 0.0f, "SR: 48k | Oversampling: OFF" }, Pick { "2x", 1.0f, "SR: 48k | Oversampling: 2x" } })
    {
        // Clicking the box's text opens its menu. The click lands on the box, so the pointer is
        // briefly over a control.
        mouse.click ({ 724.0f, 23.0f });

        // A menu takes no release in its first quarter second.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        auto* item = openMenuItem (pick.item);
        ASSERT_NE (item, nullptr) << pick.item;

        // The item lies over the artwork: once it is chosen and the menu gone, the pointer is on no control.
        mouse.click (editor->getLocalPoint (nullptr, item->getScreenBounds().getCentre().toFloat()));
        EXPECT_TRUE (runPendingMessages());
        // The menu choice reaches the parameter as its index, for example "8x" gives 3.
        ASSERT_EQ (value ("os"), pick.parameter) << pick.item;

        // Only this call can refresh the line while the timer is stopped. The line must update
        // although the pointer never crossed a control after the menu closed.
        editor->timerCallback();
        EXPECT_EQ (editor->infoLabel.getText(), juce::String (pick.line)) << pick.item;
    }

    struct Rate { double sampleRate; const char* line; };

    // Sample rates print in kHz with any decimal kept: 44100 shows as 44.1k, 192000 as 192k.
    for (const auto& rate : { Rate { 96000.0, "SR: 96k | Oversampling: 2x" }, Rate { 44100.0, "SR: 44.1k | Oversampling: 2x" },
                              Rate { 192000.0, "SR: 192k | Oversampling: 2x" } })
    {
        processor->setRateAndBufferSizeDetails (rate.sampleRate, 512);
        editor->timerCallback();
        EXPECT_EQ (editor->infoLabel.getText(), juce::String (rate.line)) << rate.sampleRate;
    }

    // A help text on show stays while the pointer is on its control.
    mouse.moveTo (windowCentre ({ 373, 634, 100, 100 }, 0.75f).toFloat());
    // Knob 1's centre at 0.75 is (317, 513). While a help text shows there, a poll must not
    // replace it with the idle line.
    automate ("os", 3.0f);
    editor->timerCallback();
    EXPECT_EQ (editor->infoLabel.getText(), "INPUT DRIVE: Controls input saturation level");

    // Leaving the knob shows the idle line built from the latest values: 192 kHz and the
    // oversampling value 3 set while over the knob.
    mouse.moveTo ({ 400.0f, 100.0f });
    EXPECT_EQ (editor->infoLabel.getText(), "SR: 192k | Oversampling: 8x");

    // With help texts switched off, and after switching them on again, the line stays empty
    // until the pointer next crosses a control.
    for (const auto on : { false, true })
    {
        // The info button's centre at 0.75 is (17, 615). Each click flips the help-text switch, so
        // the first pass turns it off and the second on.
        mouse.click (windowCentre ({ 10, 807, 26, 26 }, 0.75f).toFloat());
        mouse.moveTo ({ 400.0f, 100.0f });
        // Moving away after the click keeps the pointer off every control before the poll.
        ASSERT_EQ (editor->showTooltips, on);
        automate ("os", on ? 1.0f : 2.0f);
        editor->timerCallback();
        // Switching help texts clears the line, and polls leave it empty even after switching back
        // on, until a control is crossed.
        EXPECT_EQ (editor->infoLabel.getText(), "") << on;
    }

    // The timer itself does the polling.
    editor->startTimer (33);
    // Crossing knob 1 and leaving it re-arms the idle line while the timer is running again.
    mouse.moveTo (windowCentre ({ 373, 634, 100, 100 }, 0.75f).toFloat());
    mouse.moveTo ({ 400.0f, 100.0f });
    automate ("os", 3.0f);
    // 200 ms lets about six 33 ms ticks run, enough for the timer alone to pick up the new
    // oversampling value.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (editor->infoLabel.getText(), "SR: 192k | Oversampling: 8x");
}
