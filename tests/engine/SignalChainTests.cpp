/*
 * Drives the processor with sine blocks through the test-support helpers and checks what the
 * signal chain leaves behind: the bypass delay and frozen meters, channel-type switching and its
 * 20 ms crossfade, filter coefficients, the stepped compressor tables, the gain-reduction needle,
 * latency under oversampling changes, and the output meters. The SignalChain fixture prepares one
 * processor at 48 kHz with 512-sample blocks, and processSine plays a 440 Hz sine on it. Callers
 * pass the running sample position as startSample so that the wave stays continuous from block to
 * block. The tests read internal members directly, such as the tape slots, the hysteresis models
 * and the compressor's FetState. They set parameters before the block that must see them, and
 * often play extra blocks so that fades and glides finish before anything is asserted.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using TestSupport::setParameter;

    constexpr double hostRate = 48000.0;
    constexpr int blockSize = 512;

    // Needle position with no gain reduction, from the needle polynomial at 10^(-0.2 / 20).
    constexpr float restingNeedle = 0.97936737f;

    class SignalChain : public ::testing::Test
    {
    protected:
        // A fatal assertion in SetUp makes gtest skip the test body, so no test runs on a
        // processor that failed to prepare.
        void SetUp() override   { ASSERT_TRUE (TestSupport::prepareLoaded (processor, hostRate, blockSize)); }

        // The buffer takes the processor's output channel count, so the same helper serves stereo
        // and mono setups. The processed buffer is returned so that callers can inspect the
        // output.
        juce::AudioBuffer<float> processSine (int startSample = 0, float amplitude = 0.25f, int numSamples = blockSize)
        {
            auto buffer = TestSupport::makeSine (processor.getTotalNumOutputChannels(), numSamples, hostRate, 440.0, amplitude, startSample);
            TestSupport::processBlock (processor, buffer);
            return buffer;
        }

        // A reference to the live compressor state. It is read after processing, when it holds the
        // values of the last block.
        const BrassockCompEngine::Compressor::FetState& compressorState() const   { return processor.compressor.getState(); }

        QuorlinAudioProcessor processor;
    };
}

TEST_F (SignalChain, PowerOffPassesTheInputAtTheLatencyAndFreezesTheMeters)
{
    // Four blocks (2048 samples) get through the 960-sample fade-in at power on and give the
    // meters a level before the bypass starts.
    for (int b = 0; b < 4; ++b)
        processSine (b * blockSize);

    // Power off and a change to 4x oversampling arrive in the same block. The bypass must
    // therefore delay the input by the new latency of 11 samples rather than by the old value.
    setParameter (processor, ParameterIds::power, 0.0f);
    setParameter (processor, ParameterIds::oversampling, 2.0f);

    // The strip crossfades to the bypass within 20 ms (960 samples), so from the third block on
    // only the delayed input is heard.
    for (int b = 4; b < 6; ++b)
        processSine (b * blockSize);

    // Meter readings after the crossfade to bypass. They must not move while the strip is off.
    const auto needle = processor.gainReductionNeedle.load();
    const auto levelLeft = processor.outputLevelLeft.level.load();
    const auto levelRight = processor.outputLevelRight.level.load();
    ASSERT_GT (levelLeft, 0.0f);
    ASSERT_EQ (processor.getLatencySamples(), 11);

    // Starts at sample 3072, where the six earlier blocks stopped, so the bypass sees one unbroken
    // wave.
    const auto input = TestSupport::makeSine (2, 2 * blockSize, hostRate, 440.0, 0.25f, 6 * blockSize);
    auto output = input;

    for (int b = 0; b < 2; ++b)
    {
        // A view onto output's own memory at offset b × 512. Processing therefore writes straight
        // into output, and all 1024 samples can be compared afterwards.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
        TestSupport::processBlock (processor, block);
    }

    // The check is bit-exact: output sample i must equal input sample i − 11. The first 11 samples
    // carry the tail of earlier blocks and are skipped.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 11; i < 2 * blockSize; ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - 11)) << ch << " " << i;

    EXPECT_EQ (processor.gainReductionNeedle.load(), needle);
    EXPECT_EQ (processor.outputLevelLeft.level.load(), levelLeft);
    EXPECT_EQ (processor.outputLevelRight.level.load(), levelRight);
    EXPECT_EQ (processor.getLatencySamples(), 11);
}

TEST_F (SignalChain, LastChannelTypeSwitchOnWins)
{
    struct Case { bool a, b, c, d; int slot; };

    // Slots as the processor numbers them: A is 0, B is 5, C is 1 and D is 6. When several
    // switches are on, the one latest in A, B, C, D order decides, as rows three, five and six
    // show. The rows run in order on one processor, so the last row depends on the row before it
    // leaving slot 1.
    const Case cases[] = {
        { true,  false, false, false, 0 },
        { false, true,  false, false, 5 },
        { true,  false, true,  false, 1 },
        { false, false, false, true,  6 },
        { true,  true,  true,  true,  6 },
        { false, true,  true,  false, 1 },
        { false, false, false, false, 1 },   // none on: keeps the previous slot
    };

    for (const auto& c : cases)
    {
        setParameter (processor, ParameterIds::typeA, c.a ? 1.0f : 0.0f);
        setParameter (processor, ParameterIds::typeB, c.b ? 1.0f : 0.0f);
        setParameter (processor, ParameterIds::typeC, c.c ? 1.0f : 0.0f);
        setParameter (processor, ParameterIds::typeD, c.d ? 1.0f : 0.0f);

        // Long enough for the crossfade of 20 ms to end.
        for (int b = 0; b < 3; ++b)
            processSine (b * blockSize);

        // Once the fade is over, all three slot fields agree on the choice.
        EXPECT_EQ (processor.tapeProcessor.currentSlot, c.slot) << c.a << c.b << c.c << c.d;
        EXPECT_EQ (processor.tapeProcessor.playingSlot, c.slot);
        EXPECT_EQ (processor.tapeProcessor.previousSlot, c.slot);
    }
}

TEST (ChannelTypeCrossfade, MixesTheTwoStagesOver20msAtAnyBlockSize)
{
    constexpr int fadeLength = 960;   // 20 ms at 48 kHz

    // Each size meets the end of the fade differently. With 64 it falls exactly on a block
    // boundary (15 blocks). With 512 it falls at offset 448 of the second block. With 333 it falls
    // at offset 294 of the third.
    for (const auto size : { 64, 512, 333 })
    {
        SCOPED_TRACE (size);
        QuorlinAudioProcessor processor;
        ASSERT_TRUE (TestSupport::prepareLoaded (processor, hostRate, size));

        // Two stages of the same slots, fresh like the processor's, run separately as the reference.
        TapeTypeProcessor typeA (tape0, speed0), typeB (tape0, speed1);
        ASSERT_TRUE (TestSupport::prepareLoaded (typeA, hostRate, size));
        ASSERT_TRUE (TestSupport::prepareLoaded (typeB, hostRate, size));

        auto& tape = processor.tapeProcessor;
        // currentSlot is set directly to slot 5 while the fresh processor is still playing its
        // starting stage, which the test takes to match typeA. processTapeStage should therefore
        // fade from typeA's output to typeB's.
        tape.currentSlot = tapeSlot (tape0, speed1);
        float lastWeight = 0.0f;

        // The loop runs two blocks past the 960 samples. From then on both channels must equal
        // typeB's output bit for bit.
        for (int start = 0; start < fadeLength + 2 * size; start += size)
        {
            const auto input = TestSupport::makeSine (2, size, hostRate, 330.0, 0.6f, start);
            auto fromA = input, fromB = input, mixed = input;
            typeA.process (fromA);
            typeB.process (fromB);
            processor.processTapeStage (mixed);

            for (int i = 0; i < size; ++i)
            {
                const auto n = start + i;
                const auto a = fromA.getSample (0, i), b = fromB.getSample (0, i), out = mixed.getSample (0, i);

                if (n >= fadeLength)
                {
                    ASSERT_EQ (out, b) << n;
                    ASSERT_EQ (mixed.getSample (1, i), fromB.getSample (1, i)) << n;
                    continue;
                }

                // The weight of the new stage, read back from the mix, rises steadily from 0 to 1
                // along an S-curve about the straight line.
                if (std::abs (b - a) > 0.05f)
                {
                    // This solves out = a + w (b − a) for w. The weight may step back by at most
                    // 0.001, must lie in 0..1 within that slack, and must stay within 0.16 of the
                    // straight ramp. For example, at n = 479 the ramp gives (479 + 1) / 960 = 0.5,
                    // so w must lie between 0.34 and 0.66.
                    const auto weight = (out - a) / (b - a);
                    ASSERT_GE (weight, lastWeight - 1.0e-3f) << n;
                    ASSERT_GE (weight, -1.0e-3f) << n;
                    ASSERT_LE (weight, 1.0f + 1.0e-3f) << n;
                    ASSERT_NEAR (weight, (float) (n + 1) / fadeLength, 0.16f) << n;
                    lastWeight = weight;
                }
            }
        }

        EXPECT_EQ (tape.previousSlot, 5);
        EXPECT_EQ (tape.playingSlot, 5);
    }
}

TEST (ChannelTypeCrossfade, TheFirstBlockAfterPreparationPlaysTheChosenTypeAlone)
{
    QuorlinAudioProcessor processor;
    // Type D is chosen and type A turned off before preparation. Preparation must therefore adopt
    // slot 6 itself, and the first block has nothing to fade from.
    setParameter (processor, ParameterIds::typeA, 0.0f);
    setParameter (processor, ParameterIds::typeD, 1.0f);
    ASSERT_TRUE (TestSupport::prepareLoaded (processor, hostRate, blockSize));

    auto buffer = TestSupport::makeSine (2, blockSize, hostRate, 440.0, 0.25f);
    TestSupport::processBlock (processor, buffer);

    EXPECT_EQ (processor.tapeProcessor.playingSlot, 6);
    EXPECT_EQ (processor.tapeProcessor.previousSlot, 6);
    EXPECT_EQ (processor.tapeProcessor.tapeStages[0].hysteresis[0].prevM, 0.0);   // type A never ran
}

TEST_F (SignalChain, PerBlockSettingsFollowTheKnobs)
{
    // The first block uses the default knobs. 0.56234133 is the gain of −5 dB and 1.4125376 the
    // gain of +3 dB, the compressor's input and make-up at the threshold knob's 0. 0.09605845 is
    // the attack coefficient of knob 1.
    processSine();

    EXPECT_NEAR (processor.outputStageGain.getGainLinear(), 0.90268224f, 1.0e-6f);
    EXPECT_NEAR (compressorState().inputGainSmoother.target, 0.56234133f, 1.0e-6f);
    EXPECT_NEAR (compressorState().sideChainGainSmoother.target, 0.56234133f, 1.0e-6f);
    EXPECT_NEAR (compressorState().outputGainSmoother.target, 1.4125376f, 1.0e-6f);
    EXPECT_NEAR (compressorState().attackCoefficient, 0.09605845f, 1.0e-6f);
    EXPECT_FALSE (compressorState().sideChainEnabled);
    // At the defaults, drive adds no gain and the mix is all wet.
    EXPECT_EQ (processor.driveGain.getGainLinear(), 1.0f);
    EXPECT_EQ (processor.wetGain.getGainLinear(), 1.0f);
    EXPECT_EQ (processor.dryGain.getGainLinear(), 0.0f);

    // Oversampled, the compressor's drive and make-up stay as they are, so its level below the
    // threshold does not depend on the oversampling.
    setParameter (processor, ParameterIds::oversampling, 1.0f);
    processSine();
    EXPECT_NEAR (compressorState().inputGainSmoother.target, 0.56234133f, 1.0e-6f);
    EXPECT_NEAR (compressorState().outputGainSmoother.target, 1.4125376f, 1.0e-6f);

    // Drive at +6 dB gives a gain of 1.9952623 and a compensation of 0.5011872, its inverse. Mix
    // at 25 % splits into wet 0.25 and dry 0.75.
    setParameter (processor, ParameterIds::drive, 6.0f);
    setParameter (processor, ParameterIds::mix, 25.0f);
    setParameter (processor, ParameterIds::output, 0.0f);

    // The drive glides to its new value before its gains take it.
    for (int b = 0; b < 12; ++b)
        processSine (b * blockSize);
    // The 12 blocks are 6144 samples, 128 ms, which is past the 0.1 s glides.
    EXPECT_NEAR (processor.driveGain.getGainLinear(), 1.9952623f, 1.0e-6f);
    EXPECT_NEAR (processor.driveCompensation.getGainLinear(), 0.5011872f, 1.0e-6f);
    EXPECT_NEAR (processor.wetGain.getGainLinear(), 0.25f, 1.0e-6f);
    EXPECT_NEAR (processor.dryGain.getGainLinear(), 0.75f, 1.0e-6f);
    EXPECT_NEAR (processor.outputStageGain.getGainLinear(), 2.8545320f, 1.0e-5f);   // +9.1107 dB
}

// However a setting got there, gliding or at once, each filter ends up with exactly the framework's
// coefficients for it, the same on both channels, at any rate.
TEST (SignalChainFilters, StandExactlyOnTheCoefficientsOfTheirSettings)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    struct Step { float lowCut, lowGain, midGain, highGain; };

    // Both rates differ from the fixture's, so the coefficients must come from the rate given at
    // preparation.
    for (const auto rate : { 44100.0, 96000.0 })
    {
        QuorlinAudioProcessor processor;
        // Low cut stands at 35 Hz before preparation, the same value as the first step. That step
        // therefore checks a value reached at once, and the later steps check values reached by
        // gliding.
        setParameter (processor, ParameterIds::lowCut, 35.0f);
        ASSERT_TRUE (TestSupport::prepareLoaded (processor, rate, blockSize));

        for (const auto& step : { Step { 35.0f, 0.0f, 0.0f, 0.0f }, Step { 60.0f, 9.5f, -7.5f, 4.25f }, Step { 20.0f, -10.0f, 10.0f, -0.5f } })
        {
            setParameter (processor, ParameterIds::lowCut, step.lowCut);
            setParameter (processor, ParameterIds::lowGain, step.lowGain);
            setParameter (processor, ParameterIds::midGain, step.midGain);
            setParameter (processor, ParameterIds::highGain, step.highGain);

            // Well past the glides' 40 ms.
            for (int b = 0; b < (int) (0.2 * rate) / blockSize; ++b)
            {
                // This is 17 blocks at 44.1 kHz and 37 at 96 kHz, each run about 0.2 s.
                auto buffer = TestSupport::makeSine (2, blockSize, rate, 440.0, 0.25f, b * blockSize);
                TestSupport::processBlock (processor, buffer);
            }

            // The values the parameters hold, after their ranges have rounded them.
            const auto valueOf = [&processor] (const char* id) { return processor.apvts->getRawParameterValue (id)->load(); };
            // makePeakFilter takes a linear gain factor, so the decibel values are converted
            // first.
            const auto gainOf = [&valueOf] (const char* id) { return juce::Decibels::decibelsToGain (valueOf (id)); };
            // The high band sits at 15 kHz unless that exceeds 0.45 of the rate. At 44.1 and 96
            // kHz the limit (19845 and 43200 Hz) is higher, so 15 kHz stands.
            const auto highBandFrequency = juce::jmin (15000.0f, (float) (0.45 * rate));
            // Each entry pairs the left and right filter with the coefficients the framework
            // builds for the values the parameters hold. Both filters must equal those
            // coefficients.
            const std::tuple<juce::dsp::IIR::Filter<float>&, juce::dsp::IIR::Filter<float>&, Coefficients::Ptr> expected[] = {
                { processor.lowCutLeft, processor.lowCutRight, Coefficients::makeFirstOrderHighPass (rate, valueOf (ParameterIds::lowCut)) },
                { processor.lowBandLeft, processor.lowBandRight, Coefficients::makePeakFilter (rate, 65.0f, 1.5f, gainOf (ParameterIds::lowGain)) },
                { processor.midBandLeft, processor.midBandRight, Coefficients::makePeakFilter (rate, 1500.0f, 0.5f, gainOf (ParameterIds::midGain)) },
                { processor.highBandLeft, processor.highBandRight, Coefficients::makePeakFilter (rate, highBandFrequency, 0.2f, gainOf (ParameterIds::highGain)) },
            };

            // Copying to float vectors makes EXPECT_EQ demand every coefficient equal, not just
            // close.
            const auto valuesOf = [] (const Coefficients& c) { return std::vector<float> (c.coefficients.begin(), c.coefficients.end()); };

            for (const auto& [left, right, coefficients] : expected)
            {
                EXPECT_EQ (valuesOf (*left.coefficients), valuesOf (*coefficients)) << rate << " Hz, low cut " << step.lowCut;
                EXPECT_EQ (valuesOf (*right.coefficients), valuesOf (*coefficients)) << rate << " Hz, low cut " << step.lowCut;
            }
        }
    }
}

TEST_F (SignalChain, SteppedCompressorKnobsPickFromTheirTables)
{
    struct Case { float ratioKnob; float ratio, saturation; };

    // Ratio knob steps 1 to 4 give ratios 2, 4, 8 and 20. Step 5 gives 16 with a saturation of 1,
    // the only step that saturates.
    const Case ratios[] = { { 1, 2, 0 }, { 2, 4, 0 }, { 3, 8, 0 }, { 4, 20, 0 }, { 5, 16, 1 } };

    // Each setting glides to its step within 0.1 s, and then stands exactly on it.
    const auto processLongEnough = [this]
    {
        for (int b = 0; b < 12; ++b)
            processSine (b * blockSize);
    };

    for (const auto& c : ratios)
    {
        setParameter (processor, ParameterIds::ratio, c.ratioKnob);
        processLongEnough();
        // Targets come straight from the table, so they can be compared exactly.
        EXPECT_EQ (compressorState().ratioSmoother.target, c.ratio) << c.ratioKnob;
        EXPECT_EQ (compressorState().saturationAmount, c.saturation) << c.ratioKnob;
    }

    // Coefficients 1 - exp(ln 0.01 / (48000 * ms / 1000)) in single precision, worked out separately.
    struct Time { float knob; float attack, release; };

    // Knob 1 matches the 0.95 ms attack used in the oversampled tests. Knob 6 gives an attack
    // coefficient of exactly 1, a one-pole step that covers the whole distance each sample.
    const Time times[] = {
        { 1, 0.09605843f, 0.00010371208f },
        { 5, 0.47250026f, 0.00042629242f },
        { 6, 1.0f,        0.0019170046f },
    };

    for (const auto& t : times)
    {
        setParameter (processor, ParameterIds::attack, t.knob);
        setParameter (processor, ParameterIds::release, t.knob);
        processLongEnough();
        EXPECT_NEAR (compressorState().attackCoefficient, t.attack, 1.0e-6f) << t.knob;
        // The tolerance is this tight because release coefficients are near 1e-4.
        EXPECT_NEAR (compressorState().releaseCoefficient, t.release, 1.0e-9f) << t.knob;
    }

    // The last knob tried is 6, so the attack must still be exactly 1 after all the release
    // glides.
    EXPECT_EQ (compressorState().attackCoefficient, 1.0f);
}

TEST_F (SignalChain, NeedleRisesTowardsRestWithoutReduction)
{
    setParameter (processor, ParameterIds::compressor, 0.0f);
    // With the compressor switched off before any block, the needle starts at 0 rather than at
    // rest.
    ASSERT_EQ (processor.gainReductionNeedle.load(), 0.0f);

    // 512 steps of needle = 0.9999 needle + 0.0001 rest, in single precision.
    processSine();
    // Worked example: 0.9999^512 ≈ 0.95009, so the needle is 0.97937 × (1 − 0.95009) ≈ 0.048884.
    EXPECT_NEAR (processor.gainReductionNeedle.load(), 0.048883893f, 1.0e-7f);

    // Oversampled, the needle moves once per block by 2 % of the way.
    QuorlinAudioProcessor oversampled;
    // A second processor is used, because the fixture's needle has already moved.
    ASSERT_TRUE (TestSupport::prepareLoaded (oversampled, hostRate, blockSize));
    setParameter (oversampled, ParameterIds::compressor, 0.0f);
    setParameter (oversampled, ParameterIds::oversampling, 1.0f);
    auto buffer = TestSupport::makeSine (2, blockSize, hostRate, 440.0, 0.25f);
    TestSupport::processBlock (oversampled, buffer);
    // One oversampled block moves the needle once: 0 + 0.02 × (rest − 0).
    EXPECT_NEAR (oversampled.gainReductionNeedle.load(), 0.02f * restingNeedle, 1.0e-6f);

    juce::AudioBuffer<float> empty (2, 0);
    // An empty block must not count as a block, so the needle stays after one step.
    TestSupport::processBlock (oversampled, empty);
    EXPECT_NEAR (oversampled.gainReductionNeedle.load(), 0.02f * restingNeedle, 1.0e-6f);
}

TEST_F (SignalChain, NeedleFallsWithGainReduction)
{
    // Ratio knob 4 is ratio 20. With threshold 25 and a sine at 0.5, 400 blocks (about 4.3 s)
    // settle into more than 6 dB of reduction.
    setParameter (processor, ParameterIds::threshold, 25.0f);
    setParameter (processor, ParameterIds::ratio, 4.0f);

    for (int b = 0; b < 400; ++b)
        processSine (b * blockSize, 0.5f);

    EXPECT_LT (compressorState().gainReductionDb, -6.0f);
    EXPECT_LT (processor.gainReductionNeedle.load(), 0.5f);
    EXPECT_GE (processor.gainReductionNeedle.load(), 0.0f);
}

// Switched off, the compressor reduces nothing: the needle goes back to rest at its own pace, by
// 0.01 % of the way per sample at the host rate and by 2 % per block oversampled. With the power
// off as well the meters stand still.
TEST_F (SignalChain, NeedleGoesBackToRestWhileTheCompressorIsOff)
{
    // stepPerBlock is the share of the distance to rest that remains after one block: 0.9999^512
    // at the host rate, 0.98 oversampled, and 1 with the power off, where the needle holds.
    struct Case { const char* what; float oversampling; bool powerOn; float stepPerBlock; };

    for (const auto& c : { Case { "at the host rate", 0.0f, true, std::pow (0.9999f, (float) blockSize) },
                           Case { "oversampled 2x", 1.0f, true, 0.98f },
                           Case { "power off", 0.0f, false, 1.0f } })
    {
        SCOPED_TRACE (c.what);
        QuorlinAudioProcessor strip;
        ASSERT_TRUE (TestSupport::prepareLoaded (strip, hostRate, blockSize));
        setParameter (strip, ParameterIds::oversampling, c.oversampling);
        setParameter (strip, ParameterIds::threshold, 20.0f);

        // The mutable capture keeps position between calls, so each play continues the sine where
        // the last one stopped.
        auto play = [&strip, position = 0] (int numBlocks) mutable
        {
            for (int b = 0; b < numBlocks; ++b, position += blockSize)
            {
                auto buffer = TestSupport::makeSine (2, blockSize, hostRate, 440.0, 0.5f, position);
                TestSupport::processBlock (strip, buffer);
            }
        };

        play (400);
        ASSERT_LT (strip.gainReductionNeedle.load(), 0.6f);

        setParameter (strip, ParameterIds::compressor, 0.0f);

        if (! c.powerOn)
            setParameter (strip, ParameterIds::power, 0.0f);

        // The switch crossfades for 20 ms (960 samples); from then on the compressor stands still.
        play (2);
        // Two blocks (1024 samples) clear the 960-sample crossfade. The distance measured here is
        // where the pure return starts.
        const auto distance = restingNeedle - strip.gainReductionNeedle.load();
        ASSERT_GT (distance, 0.3f);

        play (20);
        // Twenty more blocks should shrink the distance by stepPerBlock^20. Oversampled this is
        // 0.98^20 ≈ 0.668; with the power off the distance does not shrink. The tolerance is 0.1 %
        // of the distance.
        EXPECT_NEAR (restingNeedle - strip.gainReductionNeedle.load(), distance * std::pow (c.stepPerBlock, 20.0f), 1.0e-3f * distance);

        // Steps in single precision stop a few ten-thousandths short of rest.
        if (c.powerOn)
        {
            // Not tried with the power off, where the needle never reaches rest.
            play (500);
            EXPECT_NEAR (strip.gainReductionNeedle.load(), restingNeedle, 1.0e-3f);
        }
    }
}

TEST_F (SignalChain, OversamplingChangeReportsLatencyInThatBlock)
{
    EXPECT_EQ (processor.getLatencySamples(), 0);

    // Latency in host samples for 1x, 2x, 4x and 8x, indexed by the oversampling choice.
    const int expected[] = { 0, 9, 11, 13 };

    // The order 2, 3, 1, 0 covers rises and falls. Each new latency must show in the first block
    // that sees the change.
    for (int index : { 2, 3, 1, 0 })
    {
        setParameter (processor, ParameterIds::oversampling, (float) index);
        processSine();
        EXPECT_EQ (processor.getLatencySamples(), expected[index]) << index;
        // The factor is 1, 2, 4 or 8, that is 1 << index.
        EXPECT_EQ (processor.tapeProcessor.tapeStages[0].oversamplingFactor, 1 << index);

        // The crossfade between the two choices ends before the next change.
        processSine();
        processSine();
    }

    setParameter (processor, ParameterIds::oversampling, 3.0f);
    processSine();
    // 8x at 48 kHz gives a model step of 1/384000 s. Both channels are checked, on the first and
    // the last stage shown.
    EXPECT_EQ (processor.tapeProcessor.tapeStages[0].hysteresis[0].T, 1.0 / 384000.0);
    EXPECT_EQ (processor.tapeProcessor.tapeStages[9].hysteresis[1].T, 1.0 / 384000.0);

    // Preparing again keeps the 8x choice and its latency of 13.
    processor.prepareToPlay (hostRate, blockSize);
    EXPECT_EQ (processor.getLatencySamples(), 13);
}

TEST_F (SignalChain, OversamplingChangeDuringACrossfadeWaitsForItsEnd)
{
    setParameter (processor, ParameterIds::oversampling, 1.0f);
    // 480 samples into the change to 2x, the 20 ms fade is half done, yet the latency already
    // reads 9.
    processSine (0, 0.25f, 480);
    EXPECT_EQ (processor.getLatencySamples(), 9);

    // 10 ms into the crossfade to 2x, 8x is chosen: it takes over when the 20 ms are up.
    setParameter (processor, ParameterIds::oversampling, 3.0f);
    // At 880 samples the fade is still running, so the request for 8x waits: latency and factor
    // stay at 2x.
    processSine (480, 0.25f, 400);
    EXPECT_EQ (processor.getLatencySamples(), 9);
    EXPECT_EQ (processor.tapeProcessor.tapeStages[0].oversamplingFactor, 2);

    // These 80 samples end the fade at 960. By the end of the 64-sample block that follows, 8x is
    // in force.
    processSine (880, 0.25f, 80);
    processSine (960, 0.25f, 64);
    EXPECT_EQ (processor.getLatencySamples(), 13);
    EXPECT_EQ (processor.tapeProcessor.tapeStages[0].oversamplingFactor, 8);
}

TEST_F (SignalChain, StateCarriesOverOversamplingChangesAndPreparation)
{
    // Threshold 20 and a sine at 0.5 for 20 blocks build up magnetisation, gain reduction and a
    // needle away from 0, which must then carry over.
    setParameter (processor, ParameterIds::threshold, 20.0f);

    for (int b = 0; b < 20; ++b)
        processSine (b * blockSize, 0.5f);

    auto& model = processor.tapeProcessor.tapeStages[0].hysteresis[0];
    const auto magnetisation = model.prevM;
    const auto reduction = compressorState().gainReduction;
    const auto needle = processor.gainReductionNeedle.load();
    ASSERT_NE (magnetisation, 0.0);
    ASSERT_GT (reduction, 0.0f);

    // Releasing and preparing again at the same rate and size must reset none of these values.
    processor.releaseResources();
    processor.prepareToPlay (hostRate, blockSize);

    EXPECT_EQ (model.prevM, magnetisation);
    EXPECT_EQ (compressorState().gainReduction, reduction);
    EXPECT_EQ (processor.gainReductionNeedle.load(), needle);

    // Each of these blocks starts again at sample 0. The phase jump and the oversampling change
    // must still give finite output from the carried state.
    for (int index : { 2, 0, 3 })
    {
        setParameter (processor, ParameterIds::oversampling, (float) index);
        const auto output = processSine (0, 0.5f);
        EXPECT_TRUE (TestSupport::allFinite (output));
        EXPECT_NE (model.prevM, 0.0);
    }
}

TEST_F (SignalChain, MonoRunsTheLeftChainAndFeedsBothMeters)
{
    QuorlinAudioProcessor mono;
    // The processor is prepared with one channel, which the next assertion confirms.
    ASSERT_TRUE (TestSupport::prepareLoaded (mono, hostRate, blockSize, 1));
    ASSERT_EQ (mono.getTotalNumOutputChannels(), 1);

    for (int index = 0; index < 4; ++index)
    {
        setParameter (mono, ParameterIds::oversampling, (float) index);
        auto buffer = TestSupport::makeSine (1, blockSize, hostRate, 440.0, 0.5f);
        TestSupport::processBlock (mono, buffer);

        EXPECT_TRUE (TestSupport::allFinite (buffer));
        EXPECT_GT (buffer.getMagnitude (0, 0, blockSize), 0.0f);
        EXPECT_GT (mono.outputLevelLeft.level.load(), 0.0f);
        // With a single channel, the right meter shows the left's level.
        EXPECT_EQ (mono.outputLevelLeft.level.load(), mono.outputLevelRight.level.load());
    }

    // In mono the first stage's second-channel model never runs, so its magnetisation stays at 0.
    EXPECT_EQ (mono.tapeProcessor.tapeStages[0].hysteresis[1].prevM, 0.0);
}

TEST_F (SignalChain, OutputMetersFollowTheFinalOutput)
{
    // This is the first block of a fresh stream, so the envelope can be rebuilt from zero.
    auto output = processSine (0, 0.5f);

    // The envelope of the last block's output, from the start of the stream.
    for (int ch = 0; ch < 2; ++ch)
    {
        // The release of a one-pole follower with a 100 ms time constant at 48 kHz. Rises are
        // taken in full (factor 1).
        const auto release = 1.0f - std::exp (-1.0f / (48000.0f * 0.1f));
        float envelope = 0.0f;

        for (int i = 0; i < blockSize; ++i)
        {
            const auto x = std::abs (output.getSample (ch, i));
            envelope += (x - envelope) * (x > envelope ? 1.0f : release);
        }

        const auto& level = ch == 0 ? processor.outputLevelLeft : processor.outputLevelRight;
        EXPECT_FLOAT_EQ (level.level.load(), envelope);
        // After this one block, the peak and the input meters are expected to stay at 0. Only the
        // output level moves.
        EXPECT_EQ (level.peak.load(), 0.0f);
    }

    EXPECT_EQ (processor.inputLevelLeft.level.load(), 0.0f);
    EXPECT_EQ (processor.inputLevelRight.level.load(), 0.0f);
}

TEST (EnvelopeFollowerTest, JumpsUpAndFallsToOnePercentInAbout460ms)
{
    EnvelopeFollower follower;
    follower.prepare (48000.0f);

    // A rise is taken in full: from 0, an input of 1 returns exactly 1.
    EXPECT_EQ (follower.process (1.0f), 1.0f);

    const auto samplesFor460ms = (int) (0.46 * 48000.0);
    float value = 1.0f;

    for (int i = 0; i < samplesFor460ms; ++i)
        value = follower.process (0.0f);

    // With the 100 ms release the meter test assumes, 0.46 s is 4.6 time constants. exp(−4.6) ≈
    // 0.0101, which is inside 0.01 ± 0.0006.
    EXPECT_NEAR (value, 0.01f, 0.0006f);
}

TEST_F (SignalChain, EmptyBlockLeavesACrossfadeWhereItIs)
{
    processSine();
    setParameter (processor, ParameterIds::typeA, 0.0f);
    setParameter (processor, ParameterIds::typeD, 1.0f);

    juce::AudioBuffer<float> empty (2, 0);
    // An empty block records the new choice but neither starts nor advances the fade.
    TestSupport::processBlock (processor, empty);
    EXPECT_EQ (processor.tapeProcessor.currentSlot, 6);
    EXPECT_EQ (processor.tapeProcessor.playingSlot, 0);

    // After 480 samples, slot 6 is playing while previous still holds slot 0, so the fade is half
    // done.
    processSine (blockSize, 0.25f, 480);
    EXPECT_EQ (processor.tapeProcessor.playingSlot, 6);
    EXPECT_EQ (processor.tapeProcessor.previousSlot, 0);

    // A second empty block in mid-fade must not move the fade. Only the next 480 samples bring it
    // to 960, when previous becomes 6.
    TestSupport::processBlock (processor, empty);
    processSine (blockSize + 480, 0.25f, 480);
    EXPECT_EQ (processor.tapeProcessor.previousSlot, 6);
}

TEST_F (SignalChain, FirstBlockFadesIn)
{
    const auto output = processSine (0, 0.5f);

    // Every gain starts from 0 and ramps over 20 ms (960 samples).
    EXPECT_LT (std::abs (output.getSample (0, 1)), 1.0e-4f);
    // The last 32 samples of the block, about 10 ms in, must be louder than the first 32.
    EXPECT_LT (output.getMagnitude (0, 0, 32), output.getMagnitude (0, blockSize - 32, 32));
}

TEST (SignalChainDefaults, SineComesOutCleanAtEveryRateAndOversampling)
{
    // Rates below, at and above the fixture's, each tried with all four oversampling choices on a
    // fresh processor.
    const double rates[] = { 44100.0, 48000.0, 96000.0 };

    for (const auto rate : rates)
    {
        for (int index = 0; index < 4; ++index)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, os " + juce::String (index));
            QuorlinAudioProcessor processor;
            setParameter (processor, ParameterIds::oversampling, (float) index);
            ASSERT_TRUE (TestSupport::prepareLoaded (processor, rate, blockSize));

            const auto amplitude = juce::Decibels::decibelsToGain (-18.0f);
            // This is 17, 18 and 37 blocks, each run about 0.2 s.
            const auto numBlocks = (int) (0.2 * rate) / blockSize;
            float peak = 0.0f;

            for (int b = 0; b < numBlocks; ++b)
            {
                auto buffer = TestSupport::makeSine (2, blockSize, rate, 1000.0, amplitude, b * blockSize);
                TestSupport::processBlock (processor, buffer);
                ASSERT_TRUE (TestSupport::allFinite (buffer)) << "block " << b;

                // Peaks come only from the second half of the run, after the fade-in.
                if (b > numBlocks / 2)
                    peak = juce::jmax (peak, buffer.getMagnitude (0, 0, blockSize), buffer.getMagnitude (1, 0, blockSize));
            }

            // The output must land between −40 dBFS (0.01) and full scale.
            EXPECT_GT (peak, juce::Decibels::decibelsToGain (-40.0f));
            EXPECT_LT (peak, 1.0f);
        }
    }
}

// Oversampling changes aliasing, not the compressor: its times and its level are those of the
// knobs at every oversampling choice.
TEST (OversampledCompressor, RunsWithTheTimesOfTheRateItRunsAt)
{
    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE (index);
        QuorlinAudioProcessor processor;
        setParameter (processor, ParameterIds::oversampling, (float) index);
        ASSERT_TRUE (TestSupport::prepareLoaded (processor, hostRate, blockSize));

        auto buffer = TestSupport::makeSine (2, blockSize, hostRate, 440.0, 0.25f);
        TestSupport::processBlock (processor, buffer);

        // Attack knob 1 is 0.95 ms: 1 - exp(ln 0.01 / (rate * 0.95 ms)).
        const auto rate = hostRate * (1 << index);
        const auto& state = processor.compressor.getState();
        EXPECT_EQ (state.sampleRate, (float) rate);
        EXPECT_NEAR (state.attackCoefficient, 1.0 - std::exp (std::log (0.01) / (rate * 0.95e-3)), 1.0e-6);
        EXPECT_NEAR (state.inputGainSmoother.coefficient, 1.0 - std::exp (std::log (0.01) / (rate * 20.0e-3)), 1.0e-7);
    }

    // A change of oversampling while playing takes the new rate with it.
    QuorlinAudioProcessor processor;
    ASSERT_TRUE (TestSupport::prepareLoaded (processor, hostRate, blockSize));
    // The change is set after preparation, so it happens while playing.
    setParameter (processor, ParameterIds::oversampling, 3.0f);

    for (int b = 0; b < 12; ++b)
    {
        auto buffer = TestSupport::makeSine (2, blockSize, hostRate, 440.0, 0.25f, b * blockSize);
        TestSupport::processBlock (processor, buffer);
    }

    EXPECT_EQ (processor.compressor.getState().sampleRate, (float) (8.0 * hostRate));
    // Release is left at its default, taken here as 925 ms at 384 kHz.
    const auto release = 1.0 - std::exp (std::log (0.01) / (8.0 * hostRate * 925.0e-3));
    EXPECT_NEAR (processor.compressor.getState().releaseCoefficient, release, 0.01 * release);   // 1 - exp in single precision
}

TEST (OversampledCompressor, AttackAndReleaseTakeTheSameTimeAtEveryRate)
{
    // −1 marks a threshold not yet crossed.
    struct Timing { int attack63 = -1, release63 = -1; };

    // The compressor as the processor sets it up for an oversampling choice (attack 0.95 ms,
    // release 400 ms, ratio 4), then run as the processor runs it: once per oversampled sample, on
    // a level held for all the oversampled samples of a host sample.
    const auto measure = [] (int index)
    {
        QuorlinAudioProcessor processor;
        setParameter (processor, ParameterIds::oversampling, (float) index);
        // Ratio knob 2 is ratio 4, and release knob 4 is the 400 ms named above.
        setParameter (processor, ParameterIds::ratio, 2.0f);
        setParameter (processor, ParameterIds::release, 4.0f);

        Timing timing;

        if (! TestSupport::prepareLoaded (processor, hostRate, blockSize))
            return timing;

        auto buffer = TestSupport::makeSine (2, blockSize, hostRate, 440.0, 0.25f);
        TestSupport::processBlock (processor, buffer);

        // A standalone Fet runs on a copy of the processor's compressor state, without filters,
        // tape or fades. Reduction is cleared, the ratio is pinned at 4 and both gains are set to
        // 1, so the detector sees the levels exactly as given.
        BrassockCompEngine::Compressor::Fet<float> fet;
        auto& state = fet.getState();
        state = processor.compressor.getState();
        state.gainReduction = 0.0f;
        state.ratioSmoother = { 4.0f, 4.0f, state.ratioSmoother.coefficient, 4.0f };

        for (auto* gain : { &state.inputGainSmoother, &state.outputGainSmoother })
            *gain = { 1.0f, 1.0f, gain->coefficient, 1.0f };

        // -14 dBFS asks for no reduction; 10 dB more asks for (-4 + 12) * 0.75 = 6 dB.
        const auto quiet = std::pow (10.0f, -14.0f / 20.0f), loud = std::pow (10.0f, -4.0f / 20.0f);
        // Loud from host sample 1000 to 20000, so the release starts with the full 6 dB built up.
        constexpr int stepAt = 1000, backAt = 20000;

        for (int n = 0; n < 40000; ++n)
        {
            // Each host sample is fed 1 << index times at the same level, as the oversampled path
            // does.
            for (int k = 0; k < (1 << index); ++k)
            {
                auto left = n >= stepAt && n < backAt ? loud : quiet, right = left;
                fet.processStereo (left, right, 0.0f);
            }

            // 63.2 % of 6 dB marks one attack time constant. 36.8 % remaining marks one release
            // time constant.
            if (n >= stepAt && n < backAt && timing.attack63 < 0 && state.gainReduction >= 0.632f * 6.0f)
                timing.attack63 = n - stepAt;

            if (n >= backAt && timing.release63 < 0 && state.gainReduction <= 0.368f * 6.0f)
                timing.release63 = n - backAt;
        }

        return timing;
    };

    // A one-pole step with coefficient c reaches 63 % after ln 0.368 / ln (1 - c) steps: with
    // 99 % in 0.95 ms and in 400 ms at 48 kHz, 9.9 and 4169 host samples.
    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE (index);
        const auto timing = measure (index);
        // Worked example: 0.95 ms is 45.6 host samples, ln 0.01 / 45.6 ≈ −0.101 and ln 0.368 ≈
        // −0.9997, giving 9.9. 400 ms is 19200 samples, and 19200 × 0.9997 / 4.605 ≈ 4168. The
        // tolerances are one sample and about 1 %.
        EXPECT_NEAR (timing.attack63, 9.9, 1.0);
        EXPECT_NEAR (timing.release63, 4169.0, 42.0);
    }
}

TEST (OversampledCompressor, LevelBelowTheThresholdIsTheSameAtEveryOversampling)
{
    // A 1 kHz sine at -36 dBFS is far below the threshold: switching the compressor on only adds its
    // input and output gains, -5 dB and 1 - 0.4 * -5 = +3 dB at the threshold knob's 0.
    const auto rmsDb = [] (int index, bool compressorOn)
    {
        QuorlinAudioProcessor processor;
        setParameter (processor, ParameterIds::oversampling, (float) index);
        setParameter (processor, ParameterIds::compressor, compressorOn ? 1.0f : 0.0f);

        if (! TestSupport::prepareLoaded (processor, hostRate, blockSize))
            return 0.0;

        // −36 dBFS is about 0.0158.
        const auto amplitude = std::pow (10.0f, -36.0f / 20.0f);
        double sum = 0.0;
        int count = 0;

        // The first 30 blocks (0.32 s) let the fades settle. The mean square is taken over the
        // left channel of the last 30.
        for (int b = 0; b < 60; ++b)
        {
            auto buffer = TestSupport::makeSine (2, blockSize, hostRate, 1000.0, amplitude, b * blockSize);
            TestSupport::processBlock (processor, buffer);

            if (b >= 30)
                for (int i = 0; i < blockSize; ++i, ++count)
                    sum += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        }

        return 10.0 * std::log10 (sum / count);
    };

    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE (index);
        // The expected difference is −5 + 3 = −2 dB, within 0.1 dB at every oversampling choice.
        EXPECT_NEAR (rmsDb (index, true) - rmsDb (index, false), -2.0, 0.1);
    }
}

TEST (SignalChainAtLowRates, HighBandStaysStableWhereItsFrequencyPassesHalfTheRate)
{
    // At 30 kHz and below, 15 kHz is at or beyond half the host rate.
    for (const auto rate : { 22050.0, 30000.0, 32000.0 })
    {
        for (const auto gainDb : { -10.0f, 6.0f, 10.0f })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, high band " + juce::String (gainDb) + " dB");
            QuorlinAudioProcessor processor;
            setParameter (processor, ParameterIds::highGain, gainDb);
            // Going by the 0.45-of-rate limit in the filter test, the high band sits at 9922.5,
            // 13500 and 14400 Hz here, each below half the rate.
            ASSERT_TRUE (TestSupport::prepareLoaded (processor, rate, blockSize));

            float peak = 0.0f;

            // This is half a second of blocks at each rate.
            for (int b = 0; b < (int) (0.5 * rate) / blockSize; ++b)
            {
                auto buffer = TestSupport::makeSine (2, blockSize, rate, 1000.0, 0.125f, b * blockSize);
                TestSupport::processBlock (processor, buffer);
                ASSERT_TRUE (TestSupport::allFinite (buffer)) << "block " << b;
                peak = juce::jmax (peak, buffer.getMagnitude (0, 0, blockSize));
            }

            // Stable here means bounded: from a 0.125 input, the output stays under full scale and
            // above 0.01.
            EXPECT_LT (peak, 1.0f);
            EXPECT_GT (peak, 0.01f);
        }
    }
}
