#include "TapeTypeProcessor.h"

#include "TwoLaneHysteresis.h"

#include <BinaryData.h>

namespace
{
    using Stereo = juce::dsp::Convolution::Stereo;

    struct SlotSettings
    {
        const char* impulseResponse;
        int impulseResponseSize;
        Stereo stereo;
        float width, saturation, drive, inputGain, outputGain;
    };

    // Indexed by tapeSlot. Slot 5 takes only the first channel of its response.
    const SlotSettings slotSettings[] = {
        { BinaryData::ir_tape0_speed0_wav, BinaryData::ir_tape0_speed0_wavSize, Stereo::yes, 0.65f, 0.7f, 0.82f, 0.3f,  8.3f },
        { BinaryData::ir_tape1_speed0_wav, BinaryData::ir_tape1_speed0_wavSize, Stereo::yes, 0.7f,  0.6f, 0.82f, 0.3f,  4.8f },
        { BinaryData::ir_tape2_speed0_wav, BinaryData::ir_tape2_speed0_wavSize, Stereo::yes, 0.7f,  0.6f, 0.8f,  0.5f,  1.2f },
        { BinaryData::ir_tape3_speed0_wav, BinaryData::ir_tape3_speed0_wavSize, Stereo::yes, 0.65f, 0.7f, 0.82f, 0.18f, 1.2f },
        { BinaryData::ir_tape4_speed0_wav, BinaryData::ir_tape4_speed0_wavSize, Stereo::yes, 0.1f,  0.7f, 0.82f, 0.18f, 7.148f },
        { BinaryData::ir_tape0_speed1_wav, BinaryData::ir_tape0_speed1_wavSize, Stereo::no,  0.65f, 0.7f, 0.82f, 0.3f,  3.7f },
        { BinaryData::ir_tape1_speed1_wav, BinaryData::ir_tape1_speed1_wavSize, Stereo::yes, 0.1f,  0.6f, 0.82f, 0.3f,  9.5f },
        { BinaryData::ir_tape2_speed1_wav, BinaryData::ir_tape2_speed1_wavSize, Stereo::yes, 0.1f,  0.7f, 1.15f, 0.18f, 1.5f },
        { BinaryData::ir_tape3_speed1_wav, BinaryData::ir_tape3_speed1_wavSize, Stereo::yes, 0.1f,  0.7f, 1.15f, 0.18f, 1.3f },
        { BinaryData::ir_tape4_speed1_wav, BinaryData::ir_tape4_speed1_wavSize, Stereo::yes, 0.1f,  0.7f, 1.15f, 0.18f, 6.1f },
    };

    constexpr float lowShelfFrequency = 25.0f;
    constexpr float lowShelfGain = 0.063095726f;   // -24 dB
    constexpr float lowShelfQ = 0.70710677f;
    constexpr int hysteresisIterations = 4;

    // The convolution runs in pieces of at most this many samples, whatever block size the host
    // announced: each call of the framework's convolution costs a transform of four times its
    // prepared block, even for a single sample, so short blocks stay cheap, and longer ones pay
    // little more than with the announced size as the piece, the responses being short.
    constexpr int convolutionPiece = 64;

    // Each channel of a buffer moves from the same channel of another towards its own samples.
    void blendFrom (const juce::AudioBuffer<float>& from, juce::AudioBuffer<float>& buffer, const float* weights) noexcept
    {
        const auto numSamples = buffer.getNumSamples();

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);
            const auto* old = from.getReadPointer (ch);

            for (int i = 0; i < numSamples; ++i)
                samples[i] = Crossfade::blend (old[i], samples[i], weights[i]);
        }
    }
}

TapeTypeProcessor::TapeTypeProcessor (TapeType type, TapeSpeed speed, Response response)
    : slot (tapeSlot (type, speed))
{
    const auto& settings = slotSettings[slot];

    if (response == Response::atOnce)
    {
        takeResponse();
        responseReady.store (true);
    }
    else
    {
        takeResponseOncePlayed = [this]
        {
            const std::lock_guard<std::mutex> lock (responseLock);

            if (responseTaken || preparedRate <= 0.0 || ! playedWithoutResponse.load())
                return;

            takeResponse();
            convolution.prepare ({ preparedRate, (juce::uint32) convolutionBlockSize, 2 });
            responseReady.store (true);
        };

        responses->addWaiter (takeResponseOncePlayed);
    }

    inputGain = settings.inputGain;
    outputGain = settings.outputGain;
    shelfFrequency = lowShelfFrequency;
    shelfGain = lowShelfGain;

    for (size_t exponent = 0; exponent < oversamplers.size(); ++exponent)
    {
        oversamplers[exponent] = std::make_unique<juce::dsp::Oversampling<float>> (
            2, exponent, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        oversamplers[exponent]->setUsingIntegerLatency (true);
    }

    for (auto& model : hysteresis)
    {
        model.setParameters ((double) settings.width, (double) settings.saturation, (double) settings.drive);
        model.setSolver (hysteresisIterations);
    }
}

TapeTypeProcessor::~TapeTypeProcessor()
{
    if (takeResponseOncePlayed)
        responses->removeWaiter (takeResponseOncePlayed);
}

void TapeTypeProcessor::takeResponse()
{
    const auto& settings = slotSettings[slot];
    const auto& decoded = responses->getDecoded (slot, settings.impulseResponse, (size_t) settings.impulseResponseSize);

    convolution.loadImpulseResponse (juce::AudioBuffer<float> (decoded.samples), decoded.sampleRate, settings.stereo,
                                     juce::dsp::Convolution::Trim::yes, juce::dsp::Convolution::Normalise::no);

    // Preparing takes everything queued on the shared loader at once: the response is in place
    // here rather than whenever the loader gets to it, and the loader's queue never fills up
    // however many instances a host makes in a row. The real preparation comes later.
    convolution.prepare ({ 44100.0, 128, 2 });
    responseTaken = true;
}

void TapeTypeProcessor::prepare (double newSampleRate, int blockSize)
{
    sampleRate = (float) newSampleRate;
    oversamplingFactor = 1 << oversamplingIndex;

    for (auto& oversampler : oversamplers)
        oversampler->initProcessing ((size_t) blockSize);

    lastOversamplingIndex = oversamplingIndex;
    silentChannel.setSize (1, blockSize);
    outgoingPath.setSize (2, blockSize);
    fadeWeights.resize ((size_t) blockSize);
    oversamplingFade.setLength (Crossfade::lengthFor (newSampleRate));
    oversamplingFade.snapTo (true);

    for (auto& model : hysteresis)
        model.setSampleRate ((double) oversamplingFactor * newSampleRate);

    const juce::dsp::ProcessSpec spec { newSampleRate, (juce::uint32) blockSize, 2 };

    {
        const std::lock_guard<std::mutex> lock (responseLock);

        if (! responseTaken && playedWithoutResponse.load())
            takeResponse();

        convolutionBlockSize = juce::jmin (blockSize, convolutionPiece);
        preparedRate = newSampleRate;

        // A stage without its response holds no convolution engine.
        if (responseTaken)
            convolution.prepare ({ newSampleRate, (juce::uint32) convolutionBlockSize, 2 });

        responseReady.store (responseTaken);
    }

    playedDry = false;
    responseFade.setLength (Crossfade::lengthFor (newSampleRate));
    responseFade.snapTo (true);

    *lowShelf.state = juce::dsp::IIR::ArrayCoefficients<float>::makeLowShelf (newSampleRate, shelfFrequency, lowShelfQ, shelfGain);
    lowShelf.prepare (spec);
}

void TapeTypeProcessor::setOversamplingIndex (int index) noexcept
{
    oversamplingIndex = index;

    if (index != lastOversamplingIndex)
    {
        oversamplingFactor = 1 << index;
        lastOversamplingIndex = index;

        for (auto& model : hysteresis)
            model.setSampleRate ((double) ((float) oversamplingFactor * sampleRate));
    }
}

void TapeTypeProcessor::changeOversamplingIndex (int index) noexcept
{
    if (index == oversamplingIndex)
        return;

    if (fadeWeights.empty())
    {
        setOversamplingIndex (index);
        return;
    }

    outgoingHysteresis = hysteresis;
    outgoingOversamplingIndex = oversamplingIndex;

    // The new path starts from silence rather than from whatever its filters held when last used.
    oversamplers[(size_t) index]->reset();
    setOversamplingIndex (index);
    oversamplingFade.restart();
}

void TapeTypeProcessor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    buffer.applyGain (inputGain);

    if (oversamplingFade.isMoving())
    {
        const auto numChannels = buffer.getNumChannels();
        const auto numSamples = buffer.getNumSamples();
        jassert (numSamples <= outgoingPath.getNumSamples());   // more than prepare() was told

        juce::AudioBuffer<float> outgoing (outgoingPath.getArrayOfWritePointers(), numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            outgoing.copyFrom (ch, 0, buffer, ch, 0, numSamples);

        runModels (outgoing, outgoingOversamplingIndex, outgoingHysteresis);
        runModels (buffer, oversamplingIndex, hysteresis);
        oversamplingFade.fillWeights (fadeWeights.data(), numSamples);

        blendFrom (outgoing, buffer, fadeWeights.data());
    }
    else
    {
        runModels (buffer, oversamplingIndex, hysteresis);
    }

    juce::dsp::AudioBlock<float> block (buffer);
    juce::dsp::ProcessContextReplacing<float> context (block);
    lowShelf.process (context);

    if (responseReady.load())
    {
        // A response that arrives while the stage plays fades in over the signal it passed.
        if (playedDry)
        {
            playedDry = false;
            responseFade.restart();
        }

        if (responseFade.isMoving())
        {
            const auto numChannels = buffer.getNumChannels();
            const auto numSamples = buffer.getNumSamples();
            jassert (numSamples <= outgoingPath.getNumSamples());   // more than prepare() was told

            for (int ch = 0; ch < numChannels; ++ch)
                outgoingPath.copyFrom (ch, 0, buffer, ch, 0, numSamples);

            convolve (block);
            responseFade.fillWeights (fadeWeights.data(), numSamples);

            blendFrom (outgoingPath, buffer, fadeWeights.data());
        }
        else
        {
            convolve (block);
        }
    }
    else
    {
        playedDry = true;
        playedWithoutResponse.store (true);
        responses->stagePlayedWithoutResponse();
    }

    buffer.applyGain (outputGain);
}

void TapeTypeProcessor::convolve (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    const auto piece = (size_t) juce::jmax (1, convolutionBlockSize);

    for (size_t start = 0; start < numSamples; start += piece)
    {
        auto part = block.getSubBlock (start, juce::jmin (piece, numSamples - start));
        convolution.process (juce::dsp::ProcessContextReplacing<float> (part));
    }
}

void TapeTypeProcessor::runModels (juce::AudioBuffer<float>& buffer, int index, std::array<HysteresisProcessing, 2>& models) noexcept
{
    const auto numChannels = buffer.getNumChannels();

    // The oversamplers are built for two channels and expect blocks of two: a mono buffer goes
    // through with a silent partner channel, which no model processes.
    float* channels[] = { buffer.getWritePointer (0), numChannels > 1 ? buffer.getWritePointer (1) : silentChannel.getWritePointer (0) };
    const auto numSamples = (size_t) buffer.getNumSamples();

    if (numChannels == 1)
    {
        jassert (silentChannel.getNumSamples() >= (int) numSamples);   // more than prepare() was told
        juce::FloatVectorOperations::clear (channels[1], (int) numSamples);
    }

    juce::dsp::AudioBlock<float> oversamplerBlock (channels, 2, numSamples);
    auto& oversampler = *oversamplers[(size_t) index];
    auto upsampled = oversampler.processSamplesUp (oversamplerBlock);

    // An oversampler that was never prepared hands back an empty block, and the model is skipped.
    const auto modelChannels = juce::jmin ((size_t) numChannels, upsampled.getNumChannels());
    const auto modelSamples = upsampled.getNumSamples();

    if (modelChannels == 2 && TwoLaneHysteresis::canRunTogether (models[0], models[1]))
    {
        TwoLaneHysteresis (models[0], models[1]).process (upsampled.getChannelPointer (0),
                                                         upsampled.getChannelPointer (1),
                                                         modelSamples);
    }
    else
    {
        for (size_t ch = 0; ch < modelChannels; ++ch)
        {
            auto& model = models[ch];
            auto* samples = upsampled.getChannelPointer (ch);

            for (size_t i = 0; i < modelSamples; ++i)
                samples[i] = (float) model.processSample ((double) samples[i]);
        }
    }

    oversampler.processSamplesDown (oversamplerBlock);
}
