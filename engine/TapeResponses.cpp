/*
 * Keeps one process-wide TapeResponses alive only while something holds it, with acquire handing
 * back the live copy or making a new one. Each slot's response is decoded on its first request and
 * cached. Registered waiters run on the message-thread timer, which ticks only while at least one
 * is registered and acts only after the audio thread flags a play.
 */
#include "TapeResponses.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

namespace
{
    std::mutex sharedLock;
    // A weak pointer, so the copy dies with its last holder and the next acquire makes a fresh
    // one.
    std::weak_ptr<TapeResponses> shared;

    /** The file's samples read as the framework's convolution reads a response: all of it, at
        most two channels.
    */
    TapeResponses::Decoded decode (const void* file, size_t fileSize)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (
            formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (file, fileSize, false)));

        TapeResponses::Decoded result;

        // An unreadable file yields empty samples and a rate of 0.
        if (reader == nullptr)
            return result;

        // A mono file keeps one channel; a six-channel file keeps only its first two.
        result.samples.setSize (juce::jlimit (1, 2, (int) reader->numChannels), (int) reader->lengthInSamples);
        result.sampleRate = reader->sampleRate;
        reader->read (result.samples.getArrayOfWritePointers(), result.samples.getNumChannels(), 0, result.samples.getNumSamples());
        return result;
    }
}

std::shared_ptr<TapeResponses> TapeResponses::acquire()
{
    const std::lock_guard<std::mutex> lock (sharedLock);

    if (auto existing = shared.lock())
        return existing;

    auto made = std::make_shared<TapeResponses>();
    shared = made;
    return made;
}

TapeResponses::TapeResponses() = default;

TapeResponses::~TapeResponses()
{
    stopTimer();
}

void TapeResponses::addWaiter (Waiter& waiter)
{
    const std::lock_guard<std::mutex> lock (waitersLock);
    waiters.push_back (&waiter);

    if (waiters.size() == 1)
        startTimer (waiterCheckMilliseconds);
}

void TapeResponses::removeWaiter (Waiter& waiter)
{
    const std::lock_guard<std::mutex> lock (waitersLock);
    waiters.erase (std::remove (waiters.begin(), waiters.end(), &waiter), waiters.end());

    if (waiters.empty())
        stopTimer();
}

void TapeResponses::timerCallback()
{
    // Clearing the flag means many plays between ticks wake the waiters just once.
    if (! playedWithoutResponse.exchange (false))
        return;

    const std::lock_guard<std::mutex> lock (waitersLock);

    for (auto* waiter : waiters)
        (*waiter)();
}

const TapeResponses::Decoded& TapeResponses::getDecoded (int slot, const void* file, size_t fileSize)
{
    const std::lock_guard<std::mutex> lock (decodeLock);
    auto& entry = decoded[(size_t) slot];

    // Slot must lie in 0 to numSlots - 1. Later calls ignore the file arguments and return the
    // cached entry, whose address stays fixed.
    if (entry == nullptr)
        entry = std::make_unique<Decoded> (decode (file, fileSize));

    return *entry;
}
