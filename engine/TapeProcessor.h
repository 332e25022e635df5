#pragma once

#include "TapeTypeProcessor.h"

/** The processor's ten tape stages, which of them plays, and the fixed 10 Hz high-pass after them. */
class TapeProcessor
{
public:
    static constexpr int numSlots = 10;

    // Channel types A to D play slots 0, 5, 1 and 6: those take their responses at once, the
    // others only if they ever play, so that an instance holds no response it cannot use.
    static constexpr auto whenPlayed = TapeTypeProcessor::Response::whenFirstPlayed;

    std::array<TapeTypeProcessor, numSlots> tapeStages {
        TapeTypeProcessor (tape0, speed0), TapeTypeProcessor (tape1, speed0), TapeTypeProcessor (tape2, speed0, whenPlayed),
        TapeTypeProcessor (tape3, speed0, whenPlayed), TapeTypeProcessor (tape4, speed0, whenPlayed),
        TapeTypeProcessor (tape0, speed1), TapeTypeProcessor (tape1, speed1), TapeTypeProcessor (tape2, speed1, whenPlayed),
        TapeTypeProcessor (tape3, speed1, whenPlayed), TapeTypeProcessor (tape4, speed1, whenPlayed)
    };

    std::array<TapeTypeProcessor*, numSlots> slotTable {
        &tapeStages[0], &tapeStages[1], &tapeStages[2], &tapeStages[3], &tapeStages[4],
        &tapeStages[5], &tapeStages[6], &tapeStages[7], &tapeStages[8], &tapeStages[9]
    };

    int currentSlot = 0;     // the slot the channel-type switches choose
    int previousSlot = 0;    // the slot a crossfade comes from; the playing slot when none is under way
    int playingSlot = 0;     // the slot that plays, or that a crossfade goes to

    juce::AudioBuffer<float> crossfadeBuffer;
    Crossfade slotFade;

    juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>> subsonicHighPass;
};
