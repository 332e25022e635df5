#include "FreshProcess.h"
#include "editor/FilmStripComponent.h"
#include "editor/KnobLookAndFeels.h"
#include "editor/MeterComponent.h"
#include "editor/PluginEditor.h"
#include "editor/SharedPictures.h"

#include <BinaryData.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

// One paint of a knob or meter into an image with the software renderer, at the editor's design
// scale (r = 1) and at its largest (r = 1.5), in microseconds per paint; the whole editor: a full
// paint, and what one 33 ms period of an open editor costs while nothing changes; and, each in a
// fresh process, how long a host waits for the editor to open (run it under an X server of 8-bit
// and of 24-bit depth: the framework sets up no window system on the first), the memory its
// pictures take, what making and dropping an instance costs, how dropping one whose pictures
// are not ready compares with dropping one whose pictures are, and what the instances of a
// host's scan cost the process alone compared with while another instance holds the pictures.

namespace
{
    /** scalePercent is the editor's r in percent. */
    void paintRepeatedly (benchmark::State& state, juce::Component& component, int64_t scalePercent)
    {
        const auto scale = (float) scalePercent / 100.0f;
        juce::Image image (juce::Image::ARGB,
                           juce::roundToInt ((float) component.getWidth() * scale),
                           juce::roundToInt ((float) component.getHeight() * scale),
                           true, juce::SoftwareImageType());

        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            component.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelData());
        }
    }

    std::unique_ptr<FilmStripKnobLookAndFeel> makeKnobLook (int index)
    {
        switch (index)
        {
            case 0:  return std::make_unique<CustomLookAndFeel>();
            case 1:  return std::make_unique<CustomLookAndFeel2>();
            case 2:  return std::make_unique<CustomLookAndFeel2b>();
            case 3:  return std::make_unique<CustomLookAndFeel3>();
            default: return std::make_unique<CustomLookAndFeel4>();
        }
    }
}

// look: 0 CustomLookAndFeel, 1 CustomLookAndFeel2, 2 CustomLookAndFeel2b, 3 CustomLookAndFeel3,
// 4 CustomLookAndFeel4; each knob halfway along a range like its parameter's.
static void BM_KnobPaint (benchmark::State& state)
{
    const auto look = makeKnobLook ((int) state.range (0));

    juce::Slider knob;
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel (look.get());
    knob.setRange (-81.0, 10.0);
    knob.setValue (-10.0, juce::dontSendNotification);
    knob.setSize (look->frameSize, look->frameSize);

    paintRepeatedly (state, knob, state.range (1));

    knob.setLookAndFeel (nullptr);
}
BENCHMARK (BM_KnobPaint)->ArgNames ({ "look", "scale%" })->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 100, 150 } })
                        ->Unit (benchmark::kMicrosecond);

static void BM_NeedleMeterPaint (benchmark::State& state)
{
    std::atomic<float> value { 0.7f };
    FilmStripComponent needle (&value);
    needle.setFilmstrip (juce::ImageCache::getFromMemory (BinaryData::needle_meter_png, BinaryData::needle_meter_pngSize), 129);
    needle.stopTimer();
    needle.setSize (250, 126);

    paintRepeatedly (state, needle, state.range (0));
}
BENCHMARK (BM_NeedleMeterPaint)->ArgName ("scale%")->Arg (100)->Arg (150)->Unit (benchmark::kMicrosecond);

static void BM_LevelMeterPaint (benchmark::State& state)
{
    QuorlinAudioProcessor::Level left, right;
    left.level = 0.8f;
    right.level = 0.5f;

    MeterComponent meter (left, right);
    meter.setSize (110, 110);

    paintRepeatedly (state, meter, state.range (0));
}
BENCHMARK (BM_LevelMeterPaint)->ArgName ("scale%")->Arg (100)->Arg (150)->Unit (benchmark::kMicrosecond);

namespace
{
    /** A processor with signal on its meters and its editor at r = scalePercent / 100. */
    struct OpenEditor
    {
        explicit OpenEditor (int64_t scalePercent)
        {
            processor.setRateAndBufferSizeDetails (48000.0, 512);
            processor.gainReductionNeedle = 0.7f;
            processor.outputLevelLeft.level = 0.4f;
            processor.outputLevelRight.level = 0.3f;

            const auto width = (int) (1100 * scalePercent / 100);
            editor.setSize (width, width * 852 / 1100);
        }

        QuorlinAudioProcessor processor;
        QuorlinAudioProcessorEditor editor { processor };
    };
}

static void BM_EditorPaint (benchmark::State& state)
{
    OpenEditor open (state.range (0));
    auto& editor = open.editor;
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_EditorPaint)->ArgName ("scale%")->Arg (75)->Arg (100)->Arg (150)->Unit (benchmark::kMicrosecond);

// Every timer's tick of one 33 ms period (the editor's power poll, the top-bar meter, the needle
// and the two halves of the level ring; the preset bar's 500 ms poll every fifteenth period), then
// the repaint of the areas they asked for, as a window paints them.
static void BM_EditorIdlePeriod (benchmark::State& state)
{
    OpenEditor open (state.range (0));
    auto& editor = open.editor;
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());

    std::vector<juce::Timer*> ticking { &editor, &editor.topBarMeter, &editor.needleMeter };

    for (auto* child : editor.outputMeter.getChildren())
        if (auto* strip = dynamic_cast<FilmStripComponent*> (child))
            ticking.push_back (strip);

    juce::RectangleList<int> repainted;

    for (auto* meter : { static_cast<juce::Component*> (&editor.topBarMeter), static_cast<juce::Component*> (&editor.needleMeter),
                         static_cast<juce::Component*> (&editor.outputMeter) })
        repainted.add (editor.getLocalArea (meter, meter->getLocalBounds()));

    int period = 0;

    for (auto _ : state)
    {
        for (auto* timer : ticking)
            timer->timerCallback();

        if (++period % 15 == 0)
            editor.presetSelector->timerCallback();

        juce::Graphics g (image);
        g.reduceClipRegion (repainted);
        editor.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_EditorIdlePeriod)->ArgName ("scale%")->Arg (75)->Arg (100)->Arg (150)->Unit (benchmark::kMicrosecond);

namespace
{
    using Clock = std::chrono::steady_clock;

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    /** Lets the message loop run for a while, as a host's message thread does between calls. */
    void dispatchMessagesFor (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** From the host's createEditor to the end of the editor's first full paint, in milliseconds:
        the whole, and the editor's making and its paint.
    */
    FreshProcess::Results openAndPaint (QuorlinAudioProcessor& processor)
    {
        const auto start = Clock::now();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        const auto made = millisecondsSince (start);

        const auto paintStart = Clock::now();
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, false);
        }
        const auto painted = millisecondsSince (paintStart);
        const auto whole = millisecondsSince (start);

        benchmark::DoNotOptimize (image.getPixelData());
        return { { "opening_ms", whole }, { "making_ms", made }, { "painting_ms", painted } };
    }

    /** How many times the instance benchmarks make and drop an instance; they report the median. */
    constexpr int runs = 5;

    double medianOf (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }

    /** The process's resident memory, in megabytes. */
    double residentMegabytes()
    {
        long pages = 0, resident = 0;

        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;

            std::fclose (statm);
        }

        return (double) resident * (double) sysconf (_SC_PAGESIZE) / 1.0e6;
    }

    // The host's window waits for the editor from createEditor to the end of its first paint.
    // Situation 0: right after the instance is made (hosts that open the window on insert); 1,
    // three seconds after; 2, again after it was closed for fifteen seconds. The host's message
    // loop runs meanwhile.
    const auto editorOpening = FreshProcess::add ("editor opening", [] (int64_t situation)
    {
        QuorlinAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (48000.0, 512);

        if (situation == 1)
            dispatchMessagesFor (3000);

        if (situation == 2)
        {
            openAndPaint (processor);
            dispatchMessagesFor (15000);
        }

        return openAndPaint (processor);
    });

    // The resident memory with one and with eight instances, each having opened an editor once,
    // and the memory their decoded pictures take (one copy for all).
    const auto pictureMemory = FreshProcess::add ("picture memory", [] (int64_t numInstances)
    {
        std::vector<std::unique_ptr<QuorlinAudioProcessor>> instances;

        for (int64_t i = 0; i < numInstances; ++i)
        {
            instances.push_back (std::make_unique<QuorlinAudioProcessor>());
            openAndPaint (*instances.back());
        }

        const auto pictures = SharedPictures::acquire();
        pictures->waitUntilDecoded();
        std::set<EditorWarmUp*> copies;

        for (const auto& instance : instances)
            copies.insert (instance->editorWarmUp.get());

        return FreshProcess::Results { { "resident_MB", residentMegabytes() },
                                       { "pictures_MB", (double) pictures->getDecodedSize() / 1.0e6 },
                                       { "picture_copies", (double) copies.size() } };
    });

    // A host inserting the plug-in makes an instance and prepares it; a scan makes one and drops
    // it at once. Five of each in turn, the medians: 0, the process's first instances, with
    // nothing decoded; 1, with another instance holding the pictures decoded.
    const auto instanceMaking = FreshProcess::add ("instance making", [] (int64_t picturesHeld)
    {
        std::unique_ptr<QuorlinAudioProcessor> holder;

        if (picturesHeld != 0)
        {
            holder = std::make_unique<QuorlinAudioProcessor>();
            SharedPictures::acquire()->waitUntilDecoded();
            SharedPictures::waitUntilIdle();
        }

        const auto decodesBefore = SharedPictures::getNumDecodesStarted();
        std::vector<double> making, dropping;

        for (int run = 0; run < runs; ++run)
        {
            auto start = Clock::now();
            auto processor = std::make_unique<QuorlinAudioProcessor>();
            processor->setRateAndBufferSizeDetails (48000.0, 512);
            processor->prepareToPlay (48000.0, 512);
            making.push_back (millisecondsSince (start));

            start = Clock::now();
            processor.reset();
            dropping.push_back (millisecondsSince (start));
        }

        return FreshProcess::Results { { "making_ms", medianOf (making) }, { "dropping_ms", medianOf (dropping) },
                                       { "pictures_decoded", (double) (SharedPictures::getNumDecodesStarted() - decodesBefore) } };
    });

    /** A spinning thread on every core, for as long as it lives. */
    class BusyCores
    {
    public:
        BusyCores()
        {
            for (unsigned i = 0; i < juce::jmax (1u, std::thread::hardware_concurrency()); ++i)
                spinners.emplace_back ([this]
                {
                    while (! stop.load())
                        spins.fetch_add (1, std::memory_order_relaxed);
                });
        }

        ~BusyCores()
        {
            stop = true;

            for (auto& spinner : spinners)
                spinner.join();
        }

    private:
        std::atomic<bool> stop { false };
        std::atomic<std::uint64_t> spins { 0 };
        std::vector<std::thread> spinners;
    };

    /** The median time, in milliseconds, that dropping an instance takes with every core busy,
        each instance made fresh and prepared for a moment first.
    */
    double medianDroppingTime (const std::function<void()>& beforeDropping)
    {
        const BusyCores busy;
        std::vector<double> dropping;

        for (int run = 0; run < runs; ++run)
        {
            auto instance = std::make_unique<QuorlinAudioProcessor>();
            beforeDropping();

            const auto start = Clock::now();
            instance.reset();
            dropping.push_back (millisecondsSince (start));
        }

        return medianOf (dropping);
    }

    // What a host's scan or a closed project costs as an instance goes, with every core busy:
    // 1, an instance made and dropped at once; 2, one dropped while its pictures decode (after
    // waiting for a small one); each against the same with another instance holding the
    // pictures decoded, which is what dropping costs when they have nothing to do with it.
    const auto instanceDropping = FreshProcess::add ("instance dropping", [] (int64_t situation)
    {
        double ready = 0.0;

        {
            QuorlinAudioProcessor holder;
            SharedPictures::acquire()->waitUntilDecoded();
            SharedPictures::waitUntilIdle();
            ready = medianDroppingTime ([] {});
        }

        SharedPictures::waitUntilIdle();

        const auto dropping = medianDroppingTime ([situation]
        {
            if (situation == 2)
                SharedPictures::get (BinaryData::logo_png, BinaryData::logo_pngSize);
        });

        return FreshProcess::Results { { "dropping_ms", dropping }, { "ready_ms", ready }, { "times_ready", dropping / ready } };
    });

    /** The CPU time the whole process has used, in milliseconds: every thread, the pictures' included. */
    double processCpuMilliseconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return 1000.0 * (double) (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
             + (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    }

    /** The process's CPU time, in milliseconds, that instances made and dropped at once cost,
        the moment after included, in which their pictures would have started decoding.
    */
    double cpuOfScans (int64_t scans)
    {
        const auto start = processCpuMilliseconds();

        for (int64_t scan = 0; scan < scans; ++scan)
            std::make_unique<QuorlinAudioProcessor>().reset();

        dispatchMessagesFor (2 * SharedPictures::startDelayMs);
        return processCpuMilliseconds() - start;
    }

    // A host's scan makes instances and drops them at once. What they cost the process alone,
    // against the same while another instance holds the pictures decoded, when the pictures have
    // nothing to do with the scan: about 1 or less when the scan decodes none of them, several
    // times that when it does.
    const auto scanning = FreshProcess::add ("scanning", [] (int64_t scans)
    {
        double held = 0.0;

        {
            QuorlinAudioProcessor holder;
            SharedPictures::acquire()->waitUntilDecoded();
            SharedPictures::waitUntilIdle();
            held = cpuOfScans (scans);
        }

        SharedPictures::waitUntilIdle();
        const auto alone = cpuOfScans (scans);

        return FreshProcess::Results { { "alone_cpu_ms", alone }, { "held_cpu_ms", held }, { "times_held", alone / held } };
    });
}

static void BM_EditorOpening (benchmark::State& state)
{
    FreshProcess::measure (state, "editor opening", "opening_ms");
}
BENCHMARK (BM_EditorOpening)->ArgName ("situation")->Arg (0)->Arg (1)->Arg (2)
                            ->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);

static void BM_PictureMemory (benchmark::State& state)
{
    FreshProcess::measure (state, "picture memory", "");
}
BENCHMARK (BM_PictureMemory)->ArgName ("instances")->Arg (1)->Arg (8)->Iterations (1)->Unit (benchmark::kMillisecond);

static void BM_InstanceMaking (benchmark::State& state)
{
    FreshProcess::measure (state, "instance making", "making_ms");
}
BENCHMARK (BM_InstanceMaking)->ArgName ("pictures_held")->Arg (0)->Arg (1)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);

static void BM_InstanceDropping (benchmark::State& state)
{
    FreshProcess::measure (state, "instance dropping", "dropping_ms");
}
BENCHMARK (BM_InstanceDropping)->ArgName ("situation")->Arg (1)->Arg (2)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);

static void BM_Scanning (benchmark::State& state)
{
    FreshProcess::measure (state, "scanning", "alone_cpu_ms");
}
BENCHMARK (BM_Scanning)->ArgName ("scans")->Arg (3)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
