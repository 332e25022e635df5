#include "editor/SharedPictures.h"
#include "engine/TwoLaneHysteresis.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

// The whole processor against the floor its hysteresis arithmetic sets: two channels of the scalar
// tape model at the oversampled rate, for the same amount of host audio; and the two-lane model that
// the stereo stage runs instead. BenchmarkMain prints the ratios. The processors share the editor's
// pictures that BenchmarkMain has decoded up front, so nothing decodes beside the audio.

namespace
{
    constexpr double hostRate = 48000.0;
    constexpr int hostBlockSize = 512;

    void reportRealTime (benchmark::State& state)
    {
        const auto hostSamples = (double) state.iterations() * hostBlockSize;
        state.SetItemsProcessed ((int64_t) hostSamples);
        state.counters["xRealTime"] = benchmark::Counter (hostSamples / hostRate, benchmark::Counter::kIsRate);
    }
}

namespace
{
    /** Stereo, 48 kHz, blocks of a -12 dBFS sine, every setting at its default but the
        oversampling and what setUp changes before the processor is prepared; the host announces
        the largest block it sends, and beforeBlock runs ahead of each block with the number of
        samples played so far. The audio alone: no editor picture may be decoding beside it.
    */
    template <typename SetUp, typename BeforeBlock>
    void runProcessor (benchmark::State& state, int oversamplingIndex, int announcedBlockSize, int blockSize,
                       SetUp&& setUp, BeforeBlock&& beforeBlock)
    {
        QuorlinAudioProcessor processor;
        TestSupport::setParameter (processor, ParameterIds::oversampling, (float) oversamplingIndex);
        setUp (processor);

        if (! TestSupport::prepareLoaded (processor, hostRate, announcedBlockSize))
        {
            state.SkipWithError ("impulse responses never loaded");
            return;
        }

        const auto signal = TestSupport::makeSine (2, blockSize, hostRate, 440.0,
                                                   juce::Decibels::decibelsToGain (-12.0f));
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::int64 samplesPlayed = 0;

        SharedPictures::waitUntilIdle();
        const auto decodesBefore = SharedPictures::getNumDecodesStarted();

        for (auto _ : state)
        {
            beforeBlock (processor, samplesPlayed);
            buffer.makeCopyOf (signal, true);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            samplesPlayed += blockSize;
        }

        if (SharedPictures::getNumDecodesStarted() != decodesBefore)
            state.SkipWithError ("the editor's pictures decoded beside the audio");

        const auto hostSamples = (double) samplesPlayed;
        state.SetItemsProcessed ((int64_t) hostSamples);
        state.counters["xRealTime"] = benchmark::Counter (hostSamples / hostRate, benchmark::Counter::kIsRate);
    }

    void asItIs (QuorlinAudioProcessor&) {}
    void holdStill (QuorlinAudioProcessor&, juce::int64) {}
}

static void BM_Processor (benchmark::State& state)
{
    runProcessor (state, (int) state.range (0), hostBlockSize, hostBlockSize, asItIs, holdStill);
}
BENCHMARK (BM_Processor)->ArgName ("os")->DenseRange (0, 3);

namespace
{
    /** Two models with the Type A settings at 2^os times the host rate, and one block of their field. */
    struct FloorSetUp
    {
        explicit FloorSetUp (int oversamplingIndex)
        {
            const auto modelRate = hostRate * (1 << oversamplingIndex);
            const auto samplesPerChannel = hostBlockSize << oversamplingIndex;

            for (auto& model : models)
            {
                model.setParameters ((double) 0.65f, (double) 0.7f, (double) 0.82f);
                model.setSolver (4);
                model.setSampleRate (modelRate);
            }

            // A -12 dBFS sine after the stage's input gain of 0.3.
            for (int i = 0; i < samplesPerChannel; ++i)
                field.push_back (0.3 * 0.25 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / modelRate));
        }

        std::array<HysteresisProcessing, 2> models;
        std::vector<double> field;
    };
}

// The bare scalar model arithmetic, for the same amount of host audio as the processor.
static void BM_HysteresisFloor (benchmark::State& state)
{
    FloorSetUp setUp ((int) state.range (0));
    auto& models = setUp.models;
    const auto& field = setUp.field;

    // The channels alternate sample by sample, so that one channel's work can overlap the other's
    // long chains of divisions and tanh, as it could in any scalar form of the stage.
    for (auto _ : state)
    {
        for (const auto H : field)
        {
            auto left = models[0].processSample (H);
            auto right = models[1].processSample (H);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    }

    reportRealTime (state);
}
BENCHMARK (BM_HysteresisFloor)->ArgName ("os")->DenseRange (0, 3);

// The same two models and field in the stereo stage's two-lane form, on float samples as in the stage.
static void BM_HysteresisTwoLanes (benchmark::State& state)
{
    FloorSetUp setUp ((int) state.range (0));
    const std::vector<float> input (setUp.field.begin(), setUp.field.end());
    auto left = input, right = input;

    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), left.begin());
        std::copy (input.begin(), input.end(), right.begin());
        TwoLaneHysteresis (setUp.models[0], setUp.models[1]).process (left.data(), right.data(), input.size());
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    reportRealTime (state);
}
BENCHMARK (BM_HysteresisTwoLanes)->ArgName ("os")->DenseRange (0, 3);

// The processor at os off with the host's blocks shorter than it announced: what a block costs
// beyond the work on its samples.
static void BM_ProcessorShortBlocks (benchmark::State& state)
{
    runProcessor (state, 0, (int) state.range (0), (int) state.range (1), asItIs, holdStill);
}
BENCHMARK (BM_ProcessorShortBlocks)->ArgNames ({ "announced", "block" })->ArgsProduct ({ { 512, 2048 }, { 1, 8, 32, 512 } });

// Every continuous setting moved as a host's automation of all of them at once would, between 0.4
// and 0.6 of its range with a new value every 512 samples (about 10 ms, so that the glides never
// come to rest), against the same host calls holding every setting at 0.5: what gliding costs.
static void BM_ProcessorKnobs (benchmark::State& state)
{
    const auto moving = state.range (2) != 0;
    const char* const ids[] = { ParameterIds::drive, ParameterIds::threshold, ParameterIds::lowGain, ParameterIds::lowCut,
                                ParameterIds::midGain, ParameterIds::highGain, ParameterIds::mix, ParameterIds::output };
    const auto setAll = [&] (QuorlinAudioProcessor& processor, float position)
    {
        for (const auto* id : ids)
            processor.apvts->getParameter (id)->setValueNotifyingHost (position);
    };

    juce::int64 nextMove = 0;
    bool up = false;

    runProcessor (state, (int) state.range (0), (int) state.range (1), (int) state.range (1),
                  [&] (QuorlinAudioProcessor& processor) { setAll (processor, 0.5f); },
                  [&] (QuorlinAudioProcessor& processor, juce::int64 samplesPlayed)
    {
        if (samplesPlayed < nextMove)
            return;

        nextMove += hostBlockSize;
        up = ! up;

        setAll (processor, moving ? (up ? 0.6f : 0.4f) : 0.5f);
    });
}
BENCHMARK (BM_ProcessorKnobs)->ArgNames ({ "os", "block", "moving" })->ArgsProduct ({ { 0, 3 }, { 64, 512 }, { 0, 1 } });
