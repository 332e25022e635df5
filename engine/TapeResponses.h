#pragma once

#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/**
    What the tape stages of every instance in the process share: one background loader for all
    their convolutions, and each impulse response decoded once.

    One exists while any stage holds it: the first stage made starts the loader and the last one
    dropped stops it, so that a session of many instances runs a single loader thread and none
    outlives them.

    Stages that take their response only once they play wait here: the audio thread says that
    one of them played, without a lock, and the message thread then lets each waiting stage
    look whether it is the one.
*/
class TapeResponses  : private juce::Timer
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

    /** What a waiting stage does on the message thread once some stage has played without its response. */
    using Waiter = std::function<void()>;

    /** Registers and unregisters a waiting stage, on the thread that makes or drops it. */
    void addWaiter (Waiter& waiter);
    void removeWaiter (Waiter& waiter);

    /** From the audio thread: a waiting stage has played. */
    void stagePlayedWithoutResponse() noexcept      { playedWithoutResponse.store (true); }

    TapeResponses();
    ~TapeResponses() override;

private:
    void timerCallback() override;

    // Often enough that a stage's response follows within a few blocks of its first playing.
    static constexpr int waiterCheckMilliseconds = 20;

    // Responses are queued at an instance's making and taken at once (see TapeTypeProcessor), so
    // the queue never holds more than a few.
    static constexpr int loaderQueueSize = 256;

    juce::dsp::ConvolutionMessageQueue loader { loaderQueueSize };

    std::mutex decodeLock;
    std::array<std::unique_ptr<Decoded>, numSlots> decoded;

    std::mutex waitersLock;
    std::vector<Waiter*> waiters;
    std::atomic<bool> playedWithoutResponse { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapeResponses)
};
