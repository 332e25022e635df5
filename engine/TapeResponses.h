#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <mutex>

/**
    What the tape stages of every instance in the process share: one background loader for all
    their convolutions, and each impulse response decoded once.

    One exists while any stage holds it: the first stage made starts the loader and the last one
    dropped stops it, so that a session of many instances runs a single loader thread and none
    outlives them.
*/
class TapeResponses
{
public:
    static constexpr int numSlots = 10;

    /** The process's shared copy, made when nothing holds one. */
    static std::shared_ptr<TapeResponses> acquire();

    /** The loader that the convolutions of every stage share. */
    juce::dsp::ConvolutionMessageQueue& getLoader() noexcept   { return loader; }

    struct Decoded
    {
        juce::AudioBuffer<float> samples;   // the file's first two channels at most
        double sampleRate = 0.0;
    };

    /** A slot's impulse response as its file holds it, decoded from the file by the first call
        for the slot. Any thread.
    */
    const Decoded& getDecoded (int slot, const void* file, size_t fileSize);

    TapeResponses();
    ~TapeResponses();

private:
    // Responses are queued at an instance's making and taken at once (see TapeTypeProcessor), so
    // the queue never holds more than a few.
    static constexpr int loaderQueueSize = 256;

    juce::dsp::ConvolutionMessageQueue loader { loaderQueueSize };

    std::mutex decodeLock;
    std::array<std::unique_ptr<Decoded>, numSlots> decoded;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapeResponses)
};
