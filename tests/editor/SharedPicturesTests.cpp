// The editor's pictures are decoded once per process, while any instance lives, and are the very
// pictures the embedded files hold.

#include "support/EditorWindowSupport.h"
#include "support/Watchdog.h"

#include "editor/SharedPictures.h"

#include <BinaryData.h>

#include <chrono>
#include <functional>
#include <string>

using namespace EditorWindowSupport;

namespace
{
    struct Embedded
    {
        const char* name;
        const void* data;
        int size;
    };

    const Embedded embeddedPictures[] = {
        { "background",        BinaryData::background_png,        BinaryData::background_pngSize },
        { "knob_100px_129f",   BinaryData::knob_100px_129f_png,   BinaryData::knob_100px_129f_pngSize },
        { "knob_167px_129f",   BinaryData::knob_167px_129f_png,   BinaryData::knob_167px_129f_pngSize },
        { "knob_100px_5f",     BinaryData::knob_100px_5f_png,     BinaryData::knob_100px_5f_pngSize },
        { "knob_167px_6f",     BinaryData::knob_167px_6f_png,     BinaryData::knob_167px_6f_pngSize },
        { "needle_meter",      BinaryData::needle_meter_png,      BinaryData::needle_meter_pngSize },
        { "level_meter_left",  BinaryData::level_meter_left_png,  BinaryData::level_meter_left_pngSize },
        { "level_meter_right", BinaryData::level_meter_right_png, BinaryData::level_meter_right_pngSize },
        { "power_button",      BinaryData::power_button_png,      BinaryData::power_button_pngSize },
        { "section_button",    BinaryData::section_button_png,    BinaryData::section_button_pngSize },
        { "type_button",       BinaryData::type_button_png,       BinaryData::type_button_pngSize },
        { "logo",              BinaryData::logo_png,              BinaryData::logo_pngSize },
    };

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
            return false;

        const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly), second (b, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (first.getLinePointer (y), second.getLinePointer (y), (size_t) (a.getWidth() * first.pixelStride)) != 0)
                return false;

        return true;
    }

    using SharedPictureTest = EditorTest;
}

TEST_F (SharedPictureTest, EachPictureIsTheOneItsFileHolds)
{
    for (const auto& picture : embeddedPictures)
    {
        const auto shared = SharedPictures::get (picture.data, picture.size);
        const auto decoded = juce::ImageFileFormat::loadFrom (picture.data, (size_t) picture.size);
        ASSERT_TRUE (decoded.isValid()) << picture.name;
        EXPECT_TRUE (samePixels (shared, decoded)) << picture.name;
    }
}

TEST_F (SharedPictureTest, InstancesShareOneCopyThatGoesWithTheLastOfThem)
{
    auto second = std::make_unique<QuorlinAudioProcessor>();
    ASSERT_EQ (second->editorWarmUp, processor->editorWarmUp);

    // Two editors, one picture in memory.
    open();
    auto otherEditor = std::make_unique<QuorlinAudioProcessorEditor> (*second);
    EXPECT_EQ (editor->customLookAndFeel2b.filmStrip.getPixelData(), otherEditor->customLookAndFeel2b.filmStrip.getPixelData());
    EXPECT_EQ (editor->powerButton.picture.getPixelData(), otherEditor->powerButton.picture.getPixelData());

    // Every picture decoded, and each once: 12 pictures, about 46 MB.
    {
        const auto pictures = std::dynamic_pointer_cast<SharedPictures> (processor->editorWarmUp);
        ASSERT_NE (pictures, nullptr);
        pictures->waitUntilDecoded();
        const auto decodedSize = pictures->getDecodedSize();
        EXPECT_GT (decodedSize, (size_t) 40'000'000);
        EXPECT_LT (decodedSize, (size_t) 50'000'000);
    }

    // An editor closing keeps them; the last instance going releases them.
    const auto needle = SharedPictures::get (BinaryData::needle_meter_png, BinaryData::needle_meter_pngSize);
    close();
    otherEditor.reset();
    EXPECT_TRUE (SharedPictures::areHeld());
    second.reset();
    EXPECT_TRUE (SharedPictures::areHeld());
    processor.reset();
    EXPECT_FALSE (SharedPictures::areHeld());
    EXPECT_EQ (needle.getPixelData()->getReferenceCount(), 1);

    // A new instance decodes them anew.
    processor = std::make_unique<QuorlinAudioProcessor>();
    EXPECT_TRUE (SharedPictures::areHeld());
    EXPECT_NE (SharedPictures::get (BinaryData::needle_meter_png, BinaryData::needle_meter_pngSize).getPixelData(), needle.getPixelData());
}

TEST_F (SharedPictureTest, AnEditorOpenedWhileThePicturesDecodeShowsThemAllOnItsFirstPaint)
{
    // Right after the instance is made, as hosts that open the window on insert do.
    processor.reset();
    processor = std::make_unique<QuorlinAudioProcessor>();
    open().setSize (1100, 852);
    const auto firstPaint = EditorTestSupport::snapshot (*editor);

    // Opened the same way again, from no settings file, once everything is decoded.
    SharedPictures::acquire()->waitUntilDecoded();
    close();
    settingsFolder().deleteRecursively();
    open().setSize (1100, 852);
    EXPECT_TRUE (samePixels (firstPaint, EditorTestSupport::snapshot (*editor)));
}

namespace
{
    /** Every line the framework logs while it lives. */
    class LogLines final : public juce::Logger
    {
    public:
        LogLines()   { juce::Logger::setCurrentLogger (this); }
        ~LogLines() override  { juce::Logger::setCurrentLogger (nullptr); }

        void logMessage (const juce::String& message) override
        {
            const juce::ScopedLock lock (linesLock);
            lines.add (message);
        }

        bool contain (const juce::String& text) const
        {
            const juce::ScopedLock lock (linesLock);
            return lines.joinIntoString ("\n").contains (text);
        }

    private:
        juce::CriticalSection linesLock;
        juce::StringArray lines;
    };

    /** Keeps every decode that starts under way while it lives. */
    class HeldDecoding
    {
    public:
        HeldDecoding()   { SharedPictures::holdDecoding (true); }
        ~HeldDecoding()  { SharedPictures::holdDecoding (false); }
    };

    /** Runs the message loop until the condition holds, for at most the given seconds. */
    bool dispatchUntil (const std::function<bool()>& condition, double seconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

        while (! condition() && juce::Time::getMillisecondCounterHiRes() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return condition();
    }
}

// A host's scan makes an instance and drops it at once, and a host may drop one while its
// pictures decode: neither waits for a decode, and what has not started decoding never does.
// Decodes are held under way while the instance goes; one that the drop waited for would never
// end, and the watchdog turns that into a failure. Nothing stops a decoding thread by force:
// what is under way finishes by itself once let go.
TEST_F (SharedPictureTest, DroppingAnInstanceWaitsForNoDecodeAndStartsNoMore)
{
    struct Case
    {
        const char* name;
        bool decodeFirst;
    };

    const Case cases[] = {
        { "made and dropped at once",          false },
        { "dropped while its pictures decode", true },
    };

    processor.reset();
    SharedPictures::waitUntilIdle();
    const LogLines log;

    for (const auto& c : cases)
    {
        const auto decodesBefore = SharedPictures::getNumDecodesStarted();
        auto underWay = 0;

        {
            const HeldDecoding held;
            auto instance = std::make_unique<QuorlinAudioProcessor>();

            if (c.decodeFirst)
            {
                SharedPictures::startDecoding();
                ASSERT_TRUE (dispatchUntil ([] { return SharedPictures::getNumDecodesHeld() > 0; }, 60.0)) << c.name;
            }

            {
                const TestSupport::Watchdog watchdog (std::chrono::seconds (60), std::string ("dropping an instance ") + c.name);
                instance.reset();
            }

            // What had started is still under way, untouched by the drop.
            EXPECT_FALSE (SharedPictures::areHeld()) << c.name;
            underWay = SharedPictures::getNumDecodesStarted() - decodesBefore;
            EXPECT_EQ (underWay > 0, c.decodeFirst) << c.name;
            EXPECT_TRUE (dispatchUntil ([underWay] { return SharedPictures::getNumDecodesHeld() == underWay; }, 60.0))
                << c.name << ": " << SharedPictures::getNumDecodesHeld() << " of " << underWay << " held";
        }

        SharedPictures::waitUntilIdle();
        EXPECT_EQ (SharedPictures::getNumDecodesStarted() - decodesBefore, underWay) << c.name;
    }

    EXPECT_FALSE (log.contain ("killing thread by force"));
}

// A host that keeps the instance for a moment finds everything ready when it first opens the
// editor: the pictures decoded and the artwork stretched for the size the window opens at.
TEST_F (SharedPictureTest, AnInstanceKeptForAMomentHasItsPicturesAndTheArtworkForTheStoredSizeReadyBeforeAnyEditorAsks)
{
    struct Case
    {
        const char* sizeRatio;
        int artworkWidth, artworkHeight;
    };

    // The artwork fills the window below the top bar, 62 / 1100 of the width high.
    const Case cases[] = {
        { nullptr, 825, 639 - 46 },
        { "1.0",  1100, 852 - 62 },
        { "0.5",   550, 426 - 31 },
    };

    for (const auto& c : cases)
    {
        processor.reset();
        settingsFolder().deleteRecursively();

        if (c.sizeRatio != nullptr)
            writeSetting ("sizeRatio", c.sizeRatio);

        const auto decodesBefore = SharedPictures::getNumDecodesStarted();
        processor = std::make_unique<QuorlinAudioProcessor>();
        EXPECT_EQ (SharedPictures::getNumDecodesStarted(), decodesBefore);

        const auto prepared = [&c] { return SharedPictures::hasStretchedArtwork (c.artworkWidth, c.artworkHeight); };
        ASSERT_TRUE (dispatchUntil (prepared, 20.0)) << c.artworkWidth;
        SharedPictures::waitUntilIdle();
        EXPECT_GT (SharedPictures::acquire()->getDecodedSize(), (size_t) 40'000'000);

        // The whole artwork stretched over the area, as the editor would draw it itself.
        const auto artwork = juce::ImageFileFormat::loadFrom (BinaryData::background_png, BinaryData::background_pngSize);
        juce::Image expected (juce::Image::RGB, c.artworkWidth, c.artworkHeight, true);
        juce::Graphics (expected).drawImage (artwork, 0, 0, c.artworkWidth, c.artworkHeight, 0, 0, 1100, 790);
        EXPECT_TRUE (samePixels (SharedPictures::getStretchedArtwork (c.artworkWidth, c.artworkHeight), expected)) << c.artworkWidth;

        // The editor draws that very copy rather than stretching one of its own.
        const auto kept = SharedPictures::getStretchedArtwork (c.artworkWidth, c.artworkHeight);
        open();
        EditorTestSupport::snapshot (*editor);
        EXPECT_EQ (SharedPictures::getStretchedArtwork (c.artworkWidth, c.artworkHeight).getPixelData(), kept.getPixelData());
        close();
    }
}
