/*
 * Tests the tape stage in two parts: that each embedded impulse response is a WAV with its listed
 * size, format and level, and that each tape type and speed slot builds, times, oversamples,
 * convolves and loads its response as expected. Most tests build a TapeTypeProcessor, prepare it
 * at hostRate and blockSize (sometimes through TestSupport::prepareLoaded), then feed it
 * TestSupport::makeSine blocks. Each block's start offset is the count of samples already played,
 * so the blocks join into one continuous sine. Many checks read the stage's internals directly:
 * its hysteresis models' state, its oversamplers and its convolution. The thread test counts
 * entries under /proc/self/task, so it relies on a Linux process filesystem.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <BinaryData.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{
    // One row per embedded resource: the byte count it must have and the header values a JUCE WAV
    // reader must report for it.
    struct ImpulseResponseFormat
    {
        const char* name;
        const char* data;
        int size;
        // Compared with size before anything else, so a resource of another length ends the test
        // before any header byte is read.
        int expectedBytes;
        int formatTag;   // 1: plain PCM header, 0xFFFE: extensible header
        int bits, channels;
        double sampleRate;
        // Length in sample frames per channel, as lengthInSamples reports it; it also sizes the
        // buffer the whole response is read into.
        juce::int64 frames;
    };

    const ImpulseResponseFormat impulseResponses[] = {
        { "ir_tape0_speed0", BinaryData::ir_tape0_speed0_wav, BinaryData::ir_tape0_speed0_wavSize, 3568,   1,      24, 2, 44100.0, 470 },
        { "ir_tape0_speed1", BinaryData::ir_tape0_speed1_wav, BinaryData::ir_tape0_speed1_wavSize, 3568,   1,      24, 2, 44100.0, 470 },
        { "ir_tape1_speed0", BinaryData::ir_tape1_speed0_wav, BinaryData::ir_tape1_speed0_wavSize, 2150,   0xFFFE, 16, 1, 96000.0, 1024 },
        { "ir_tape1_speed1", BinaryData::ir_tape1_speed1_wav, BinaryData::ir_tape1_speed1_wavSize, 3568,   1,      24, 2, 44100.0, 470 },
        { "ir_tape2_speed0", BinaryData::ir_tape2_speed0_wav, BinaryData::ir_tape2_speed0_wavSize, 282404, 1,      24, 2, 96000.0, 47060 },
        { "ir_tape2_speed1", BinaryData::ir_tape2_speed1_wav, BinaryData::ir_tape2_speed1_wavSize, 293012, 1,      24, 2, 96000.0, 48828 },
        { "ir_tape3_speed0", BinaryData::ir_tape3_speed0_wav, BinaryData::ir_tape3_speed0_wavSize, 204360, 1,      24, 2, 96000.0, 33012 },
        { "ir_tape3_speed1", BinaryData::ir_tape3_speed1_wav, BinaryData::ir_tape3_speed1_wavSize, 193200, 1,      24, 2, 96000.0, 31160 },
        { "ir_tape4_speed0", BinaryData::ir_tape4_speed0_wav, BinaryData::ir_tape4_speed0_wavSize, 91800,  1,      16, 2, 44100.0, 22200 },
        { "ir_tape4_speed1", BinaryData::ir_tape4_speed1_wav, BinaryData::ir_tape4_speed1_wavSize, 114532, 1,      24, 2, 44100.0, 19081 },
    };

    // Expected construction values for one tape type and speed. The gains are compared exactly,
    // while the three hysteresis values are compared within 1e-9.
    struct SlotRow
    {
        TapeType type;
        TapeSpeed speed;
        float inputGain, outputGain;
        double Ms, a, c;
    };

    // Ms, a and c as derived from each slot's width, saturation and drive.
    const SlotRow slots[] = {
        { tape0, speed0, 0.3f,  8.3f,   0.9500000179, 0.1926977741, 0.5816079985 },
        { tape1, speed0, 0.3f,  4.8f,   1.099999964,  0.2231237269, 0.5377225684 },
        { tape2, speed0, 0.5f,  1.2f,   1.099999964,  0.2286902179, 0.5377225684 },
        { tape3, speed0, 0.18f, 1.2f,   0.9500000179, 0.1926977741, 0.5816079985 },
        { tape4, speed0, 0.18f, 7.148f, 0.9500000179, 0.1926977741, 0.9386832973 },
        { tape0, speed1, 0.3f,  3.7f,   0.9500000179, 0.1926977741, 0.5816079985 },
        { tape1, speed1, 0.3f,  9.5f,   1.099999964,  0.2231237269, 0.9386832973 },
        { tape2, speed1, 0.18f, 1.5f,   0.9500000179, 0.1374819157, 0.9386832973 },
        { tape3, speed1, 0.18f, 1.3f,   0.9500000179, 0.1374819157, 0.9386832973 },
        { tape4, speed1, 0.18f, 6.1f,   0.9500000179, 0.1374819157, 0.9386832973 },
    };

    // The timing expectations below are built from this rate: 1/48000 at 1x and 1/(48000 × 8) =
    // 1/384000 at 8x.
    constexpr double hostRate = 48000.0;
    constexpr int blockSize = 256;

    // Plays numBlocks consecutive blocks of a 220 Hz sine at amplitude 0.8. The offset b *
    // blockSize continues the phase, so block 2 starts at sample 512 and the blocks form one
    // unbroken signal.
    void processSine (TapeTypeProcessor& stage, int numChannels, int numBlocks)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            auto buffer = TestSupport::makeSine (numChannels, blockSize, hostRate, 220.0, 0.8f, b * blockSize);
            stage.process (buffer);
        }
    }
}

TEST (ImpulseResponses, EmbeddedFilesHaveTheirListedFormats)
{
    juce::WavAudioFormat wav;

    for (const auto& ir : impulseResponses)
    {
        SCOPED_TRACE (ir.name);
        // An ASSERT returns from the whole test, so one resource of the wrong size stops the rows
        // after it too.
        ASSERT_EQ (ir.size, ir.expectedBytes);

        const auto* bytes = reinterpret_cast<const unsigned char*> (ir.data);
        EXPECT_EQ (juce::String::fromUTF8 (ir.data, 4), "RIFF");
        // In the canonical WAV layout, the 12-byte RIFF header and the 8-byte fmt chunk header put
        // the little-endian format tag at bytes 20 and 21.
        EXPECT_EQ (bytes[20] | (bytes[21] << 8), ir.formatTag);

        // The stream reads the resource bytes in place, with no copy. release hands the stream to
        // createReaderFor, and its true argument has the stream deleted if opening fails.
        auto stream = std::make_unique<juce::MemoryInputStream> (ir.data, (size_t) ir.size, false);
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
        ASSERT_NE (reader, nullptr);

        EXPECT_EQ ((int) reader->bitsPerSample, ir.bits);
        EXPECT_EQ ((int) reader->numChannels, ir.channels);
        EXPECT_EQ (reader->sampleRate, ir.sampleRate);
        EXPECT_EQ (reader->lengthInSamples, ir.frames);
        EXPECT_FALSE (reader->usesFloatingPointData);

        // Usable colourings: a clear, unclipped response.
        juce::AudioBuffer<float> samples (ir.channels, (int) ir.frames);
        // Reads every frame from the start of the file into the start of the buffer, with both the
        // left and right flags set.
        reader->read (&samples, 0, (int) ir.frames, 0, true, true);

        for (int ch = 0; ch < ir.channels; ++ch)
        {
            // Each channel's peak must lie between 0.1 and full scale: present, and not clipped.
            EXPECT_GT (samples.getMagnitude (ch, 0, (int) ir.frames), 0.1f);
            EXPECT_LT (samples.getMagnitude (ch, 0, (int) ir.frames), 1.0f);
        }
    }
}

TEST (TapeStage, EachSlotTakesItsSettings)
{
    for (const auto& row : slots)
    {
        // tapeSlot names the type and speed pair, so a failure shows which row it came from.
        SCOPED_TRACE (tapeSlot (row.type, row.speed));
        TapeTypeProcessor stage (row.type, row.speed);

        EXPECT_EQ (stage.inputGain, row.inputGain);
        EXPECT_EQ (stage.outputGain, row.outputGain);
        // The shelf frequency and gain are the same for every slot, unlike the gains in the row.
        EXPECT_EQ (stage.shelfFrequency, 25.0f);
        EXPECT_EQ (stage.shelfGain, 0.063095726f);

        // Each channel's model must carry the slot's values and run 4 iterations.
        for (const auto& model : stage.hysteresis)
        {
            EXPECT_NEAR (model.Ms, row.Ms, 1.0e-9);
            EXPECT_NEAR (model.a, row.a, 1.0e-9);
            EXPECT_NEAR (model.c, row.c, 1.0e-9);
            EXPECT_EQ (model.iterations, 4);
        }

        // Oversampler e has the factor 2^e, so index 3 is 8x; setOversamplingIndex picks from this
        // ladder.
        for (size_t e = 0; e < stage.oversamplers.size(); ++e)
            EXPECT_EQ (stage.oversamplers[e]->getOversamplingFactor(), (size_t) 1 << e);
    }
}

TEST (TapeStage, ModelRunsAtTheOversampledRate)
{
    TapeTypeProcessor stage (tape0, speed0);
    stage.prepare (hostRate, blockSize);

    // T is the model's sample period at the current oversampled rate; with the default index the
    // factor is 1.
    EXPECT_EQ (stage.hysteresis[0].T, 1.0 / 48000.0);
    // The model's step time is T divided by 1.9.
    EXPECT_EQ (stage.hysteresis[0].stepTime, 1.0 / 48000.0 / 1.9);

    // Index 3 selects factor 1 << 3 = 8, and both channels' models switch at once to 1/384000
    // without a new prepare.
    stage.setOversamplingIndex (3);
    EXPECT_EQ (stage.oversamplingFactor, 8);
    EXPECT_EQ (stage.hysteresis[0].T, 1.0 / 384000.0);
    EXPECT_EQ (stage.hysteresis[1].T, 1.0 / 384000.0);

    stage.setOversamplingIndex (0);
    EXPECT_EQ (stage.hysteresis[0].T, 1.0 / 48000.0);

    // A preparation uses the choice of the last block.
    stage.setOversamplingIndex (2);
    // The index set before preparing survives it: 96000 × 4 = 384000, the same period as 48 kHz at
    // 8x.
    stage.prepare (96000.0, blockSize);
    EXPECT_EQ (stage.oversamplingFactor, 4);
    EXPECT_EQ (stage.hysteresis[0].T, 1.0 / 384000.0);
}

TEST (TapeStage, ModelStateSurvivesOversamplingChangesAndPreparation)
{
    TapeTypeProcessor stage (tape1, speed1);
    // prepareLoaded must succeed, so the stage plays with its response in place.
    ASSERT_TRUE (TestSupport::prepareLoaded (stage, hostRate, blockSize));
    processSine (stage, 2, 4);

    const auto magnetisation = stage.hysteresis[0].prevM;
    const auto field = stage.hysteresis[0].prevH;
    // A non-zero value keeps the equality checks below from passing merely because both sides are
    // zero.
    ASSERT_NE (magnetisation, 0.0);

    // Changing the oversampling and preparing again must leave the magnetisation and field bit for
    // bit as they were.
    stage.setOversamplingIndex (2);
    stage.prepare (hostRate, blockSize);
    EXPECT_EQ (stage.hysteresis[0].prevM, magnetisation);
    EXPECT_EQ (stage.hysteresis[0].prevH, field);

    // Playing on at 4x and then at 1x must still move the model and not reset it.
    processSine (stage, 2, 2);
    stage.setOversamplingIndex (0);
    processSine (stage, 2, 2);
    EXPECT_NE (stage.hysteresis[0].prevM, 0.0);
}

TEST (TapeStage, MonoLeavesTheSecondModelUntouched)
{
    TapeTypeProcessor stage (tape0, speed0);
    ASSERT_TRUE (TestSupport::prepareLoaded (stage, hostRate, blockSize));
    // One-channel blocks drive only model 0. Model 1 keeps its zero start state in magnetisation,
    // field and field rate.
    processSine (stage, 1, 4);

    EXPECT_NE (stage.hysteresis[0].prevM, 0.0);
    EXPECT_EQ (stage.hysteresis[1].prevM, 0.0);
    EXPECT_EQ (stage.hysteresis[1].prevH, 0.0);
    EXPECT_EQ (stage.hysteresis[1].prevHdot, 0.0);
}

TEST (TapeStage, ColoursAndSaturatesASineAtEveryOversampling)
{
    // Indices 0 to 3 cover factors 1, 2, 4 and 8, each with a fresh stage.
    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE (index);
        TapeTypeProcessor stage (tape0, speed0);
        ASSERT_TRUE (TestSupport::prepareLoaded (stage, hostRate, blockSize));
        stage.setOversamplingIndex (index);

        juce::AudioBuffer<float> output (2, 0);
        float peak = 0.0f;

        // 40 blocks of 256 samples at 48 kHz play about 213 ms. Only channel 0 of blocks 20 to 39
        // is measured, which skips the first 5120 samples of settling.
        for (int b = 0; b < 40; ++b)
        {
            auto buffer = TestSupport::makeSine (2, blockSize, hostRate, 220.0, 0.5f, b * blockSize);
            stage.process (buffer);
            ASSERT_TRUE (TestSupport::allFinite (buffer));

            if (b >= 20)
                peak = juce::jmax (peak, buffer.getMagnitude (0, 0, blockSize));
        }

        // These are wide bounds around a 0.5 input: the output is neither silenced nor blown up.
        EXPECT_GT (peak, 0.05f);
        EXPECT_LT (peak, 4.0f);
    }
}

namespace
{
    /** A stage's output, channel after channel, for a sine cut into blocks of the given sizes in
        turn, after announcing a block size.
    */
    std::array<std::vector<float>, 2> outputInBlocks (int announced, std::initializer_list<int> blockSizes, int numSamples)
    {
        TapeTypeProcessor stage (tape1, speed1);
        // A plain prepare with the announced size. The blocks played afterwards are of any size,
        // up to numSamples in total.
        stage.prepare (hostRate, announced);

        std::array<std::vector<float>, 2> output;
        int done = 0;

        // Cycles through blockSizes until numSamples are played. For example, {1, 8, 33, 64, 17}
        // sums to 123, so 6000 samples take 48 full cycles (5904), then 1, 8, 33 and a last block
        // of 54.
        for (auto next = blockSizes.begin(); done < numSamples; ++next)
        {
            if (next == blockSizes.end())
                next = blockSizes.begin();

            // The last block is cut short so the total is exactly numSamples.
            const auto length = juce::jmin (*next, numSamples - done);
            // Starting at done keeps the sine continuous across blocks of any size.
            auto buffer = TestSupport::makeSine (2, length, hostRate, 330.0, 0.6f, done);
            stage.process (buffer);

            // Channel outputs are appended separately, giving one vector per channel that can be
            // compared as a whole.
            for (int ch = 0; ch < 2; ++ch)
                output[(size_t) ch].insert (output[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + length);

            done += length;
        }

        return output;
    }
}

TEST (TapeStage, ConvolutionWorkDoesNotDependOnTheAnnouncedBlockSize)
{
    // Blocks of 64 samples and less: announcing 64 or 4096 leaves every bit of the output as it
    // is, since the convolution cuts its work the same way whatever was announced.
    const auto reference = outputInBlocks (64, { 1, 8, 33, 64, 17 }, 6000);

    // Every announced size exceeds the largest block played (64), and the vectors must match
    // exactly, not within a tolerance.
    for (const auto announced : { 512, 2048, 4096 })
    {
        SCOPED_TRACE (announced);
        EXPECT_EQ (outputInBlocks (announced, { 1, 8, 33, 64, 17 }, 6000), reference);
    }
}

TEST (TapeStage, ShortBlocksGiveTheOutputOfLongOnes)
{
    // Reference output: four blocks of 2048, which equals the announced size.
    const auto whole = outputInBlocks (2048, { 2048 }, 8192);
    // Largest absolute sample on channel 0. The tolerance below scales with it.
    const auto peak = std::abs (*std::max_element (whole[0].begin(), whole[0].end(),
                                                   [] (float a, float b) { return std::abs (a) < std::abs (b); }));
    // A near-silent reference would make the relative tolerance meaningless.
    ASSERT_GT (peak, 0.05f);

    // Single samples, an uneven cycle of 7, 1 and 100, and a steady 512 are each compared with the
    // reference.
    for (const auto sizes : { std::initializer_list<int> { 1 }, { 7, 1, 100 }, { 512 } })
    {
        const auto cut = outputInBlocks (2048, sizes, 8192);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            // Equal lengths first, so the indexing below stays inside both vectors.
            ASSERT_EQ (cut[ch].size(), whole[ch].size());

            // Only the rounding of the convolution's transforms may differ: 100 dB below the peak.
            for (size_t i = 0; i < cut[ch].size(); ++i)
                ASSERT_NEAR (cut[ch][i], whole[ch][i], 1.0e-5f * peak) << "channel " << ch << ", sample " << i << ", first block " << *sizes.begin();
        }
    }
}

namespace
{
    int threadCount()
    {
        // Linux lists one subdirectory per thread of the process under /proc/self/task.
        return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    }

    /** The number of threads once it is at most the given one, or after a second. A thread that
        has been joined may take a moment to leave the process's list.
    */
    int threadCountOnceAtMost (int limit)
    {
        // Up to 100 tries 10 ms apart, about a second in all. It returns as soon as the count is
        // at most limit.
        for (int attempt = 0; attempt < 100 && threadCount() > limit; ++attempt)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        return threadCount();
    }
}

TEST (TapeStage, EveryStageSharesOneLoaderThreadThatEndsWithTheLast)
{
    // Counted before any stage exists, so the check afterwards compares against this baseline.
    const auto before = threadCount();

    {
        std::vector<std::unique_ptr<TapeTypeProcessor>> stages;

        // 16 stages in all: 8 instances for each of the two speeds of one tape type.
        for (int instance = 0; instance < 8; ++instance)
            for (const auto speed : { speed0, speed1 })
                stages.push_back (std::make_unique<TapeTypeProcessor> (tape0, speed));

        for (auto& stage : stages)
            stage->prepare (hostRate, blockSize);

        // Sixteen prepared stages may add at most one thread between them.
        EXPECT_LE (threadCount(), before + 1);
    }

    // When the scope ends, the stages are destroyed, and the count must return to the baseline.
    EXPECT_EQ (threadCountOnceAtMost (before), before);
}

TEST (TapeStage, OnlyTheStagesThatChannelTypesPlayHoldResponses)
{
    QuorlinAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (hostRate, 512);
    // Only one preparation; the checks follow at once, with no message loop run or wait.
    processor.prepareToPlay (hostRate, 512);

    // Channel types A, B, C and D play slots 0, 5, 1 and 6.
    const std::set<int> played { 0, 5, 1, 6 };

    for (int slot = 0; slot < TapeProcessor::numSlots; ++slot)
    {
        SCOPED_TRACE (slot);
        const auto& stage = processor.tapeProcessor.tapeStages[(size_t) slot];
        // A slot holds a response exactly when it is in the played set; the other slots load
        // nothing.
        EXPECT_EQ (stage.holdsResponse(), played.count (slot) == 1);

        // Ready from the first block on, with no wait after the one preparation.
        if (played.count (slot) == 1)
            EXPECT_GT (stage.convolution.getCurrentIRSize(), 0);
        else
            EXPECT_EQ (stage.convolution.getCurrentIRSize(), 0);
    }
}

TEST (TapeStage, AStageFirstPlayedWithoutItsResponseTakesItSoonAfterAndFadesItIn)
{
    // Two stages of one slot fed the same signal: one took its response when it was made, the
    // other takes it once it has played.
    TapeTypeProcessor early (tape0, speed0);
    // whenFirstPlayed holds the response back until the stage has played. early uses the default,
    // which loads it at construction.
    TapeTypeProcessor late (tape0, speed0, TapeTypeProcessor::Response::whenFirstPlayed);
    early.prepare (hostRate, blockSize);
    late.prepare (hostRate, blockSize);
    // After preparing, the late stage still has an empty convolution.
    EXPECT_FALSE (late.holdsResponse());
    EXPECT_EQ (late.convolution.getCurrentIRSize(), 0);

    int block = 0;
    // Gives both stages the same sine block for the current index, then advances the index once,
    // so both see identical input.
    const auto playBoth = [&]
    {
        std::array<juce::AudioBuffer<float>, 2> outputs;

        for (auto* stage : { &early, &late })
        {
            auto buffer = TestSupport::makeSine (2, blockSize, hostRate, 220.0, 0.5f, block * blockSize);
            stage->process (buffer);
            // Copies each processed block out, so both outputs can be compared after the call.
            outputs[stage == &early ? 0 : 1] = buffer;
        }

        ++block;
        return outputs;
    };

    playBoth();
    EXPECT_FALSE (late.holdsResponse());   // nothing is loaded on the audio thread

    // The host's message loop runs: the response follows within a few of its turns.
    for (int turn = 0; turn < 200 && ! late.holdsResponse(); ++turn)
    {
        // Runs the message loop for up to 5 ms, then plays one more block. With up to 200 turns,
        // the wait is about a second plus processing time.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        playBoth();
    }

    ASSERT_TRUE (late.holdsResponse());
    // The late stage ends up with a response of the same size as the early one.
    EXPECT_EQ (late.convolution.getCurrentIRSize(), early.convolution.getCurrentIRSize());

    // Once the fade (20 ms) and the response's length are past, both stages sound the same.
    for (int b = 0; b < 12; ++b)
    {
        const auto outputs = playBoth();
        ASSERT_TRUE (TestSupport::allFinite (outputs[1]));

        // Comparison starts after 8 blocks, that is 2048 samples or about 42.7 ms at 48 kHz past
        // the load.
        if (b >= 8)
        {
            // getMagnitude without a channel takes the peak over all channels; it scales the
            // tolerance as in the block-size test.
            const auto peak = outputs[0].getMagnitude (0, blockSize);
            ASSERT_GT (peak, 0.05f);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_NEAR (outputs[1].getSample (ch, i), outputs[0].getSample (ch, i), 1.0e-5f * peak) << "block " << b << ", sample " << i;
        }
    }
}
