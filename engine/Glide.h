#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

/**
    A setting that glides to a new value instead of jumping: two one-pole smoothers in a row, so
    that the glide starts and ends with no corner (a filter or gain whose setting changes at a
    corner can click there), and a new target mid-way bends the glide without a jump.

    Once the value is within the tolerance of its target it lands on the target exactly, so a
    setting that holds still is exactly the value it was given.
*/
class Glide
{
public:
    /** Sets the time the glide takes to cover 99 % of a change, and lands on the target. */
    void reset (double sampleRate, double seconds, float landingTolerance) noexcept
    {
        // A critically damped pair covers 99 % of a step in about 6.64 of its time constants.
        const auto timeConstant = seconds / 6.64;
        coefficient = (float) (1.0 - std::exp (-1.0 / (timeConstant * sampleRate)));
        tolerance = landingTolerance;
        stepsOfDecay = 0;
        setCurrentAndTargetValue (target);
    }

    void setTargetValue (float newTarget) noexcept          { target = newTarget; }

    void setCurrentAndTargetValue (float newValue) noexcept
    {
        target = first = current = newValue;
    }

    float getTargetValue() const noexcept                    { return target; }
    bool isSmoothing() const noexcept                        { return current != target || first != target; }

    float getNextValue() noexcept
    {
        if (! isSmoothing())
            return target;

        const auto nextFirst = first + (target - first) * coefficient;
        const auto nextCurrent = current + (nextFirst - current) * coefficient;

        // Rounding can also stop the value short of its target, a few units of the last place
        // per coefficient away.
        const auto landed = std::abs (nextFirst - target) <= tolerance && std::abs (nextCurrent - target) <= tolerance;
        const auto stalled = nextFirst == first && nextCurrent == current;

        first = landed || stalled ? target : nextFirst;
        current = landed || stalled ? target : nextCurrent;
        return current;
    }

    /** Moves on by a number of samples at once, as that many calls of getNextValue would up to
        rounding, and returns the value reached. It lands, at the latest, where the last of those
        calls would have landed.
    */
    float advance (int numSteps) noexcept
    {
        if (! isSmoothing())
            return target;

        // Each step multiplies the first smoother's distance to the target by a = 1 - coefficient,
        // and after n steps the second's is a^n (its own distance + n coefficient times the first's).
        if (numSteps != stepsOfDecay)
        {
            decay = (float) std::pow (1.0 - (double) coefficient, numSteps);
            stepsOfDecay = numSteps;
        }

        const auto firstDistance = first - target;
        const auto nextFirst = target + decay * firstDistance;
        const auto nextCurrent = target + decay * ((current - target) + (float) numSteps * coefficient * firstDistance);

        const auto landed = std::abs (nextFirst - target) <= tolerance && std::abs (nextCurrent - target) <= tolerance;
        const auto stalled = nextFirst == first && nextCurrent == current;

        first = landed || stalled ? target : nextFirst;
        current = landed || stalled ? target : nextCurrent;
        return current;
    }

private:
    float target = 0.0f, first = 0.0f, current = 0.0f;
    float coefficient = 1.0f, tolerance = 0.0f;
    float decay = 1.0f;
    int stepsOfDecay = 0;
};

/**
    A glide that drives values which cost too much to work out for every sample, such as a
    filter's coefficients: they are worked out exactly every few samples along the glide, and where
    it lands, and move in straight lines in between. The line follows the glide closely, and a
    setting that holds still stands exactly on the values worked out for it.

    The glide runs up to one stretch ahead of the values, so a new target takes effect at the end of
    the stretch under way, at most a sixth of a millisecond later at 48 kHz; and it moves a whole
    stretch at a time, so that it too costs little per sample.
*/
template <size_t numValues>
class GlidingValues
{
public:
    using Values = std::array<float, numValues>;

    // Short enough that the corners between the straight lines stay far below hearing (with 16, a
    // fast glide of the high band left 10 dB more above 8 kHz than values worked out for every
    // sample did; with 8, 6 dB more, still 80 dB below the signal), long enough that the exact
    // values cost little per sample.
    static constexpr int stretchLength = 8;

    void reset (double sampleRate, double seconds, float landingTolerance) noexcept
    {
        glide.reset (sampleRate, seconds, landingTolerance);
        remaining = 0;
        forgetValues();
    }

    /** Makes the next snap work its values out afresh, for when what they depend on besides the
        setting (the sample rate) has changed.
    */
    void forgetValues() noexcept                         { endSetting = std::numeric_limits<float>::quiet_NaN(); }

    void setTargetValue (float newTarget) noexcept       { glide.setTargetValue (newTarget); }
    float getTargetValue() const noexcept                { return glide.getTargetValue(); }

    /** True while the values move: the glide does, or the stretch planned from it is under way. */
    bool isMoving() const noexcept                       { return remaining > 0 || glide.isSmoothing(); }

    /** Lands on the target at once and stands on its values; they are worked out only when the
        target differs from the setting they were last worked out for.
    */
    template <typename ValuesFor>
    const Values& snapToTarget (ValuesFor&& valuesFor) noexcept
    {
        const auto target = glide.getTargetValue();
        glide.setCurrentAndTargetValue (target);
        remaining = 0;

        if (! (target == endSetting))
        {
            end = valuesFor (target);
            endSetting = target;
        }

        current = end;
        return current;
    }

    /** The values for the next sample, on a straight line to the end of the stretch. */
    template <typename ValuesFor>
    const Values& getNextValues (ValuesFor&& valuesFor) noexcept
    {
        moveToNextValues (current.data(), valuesFor);
        return current;
    }

    /** The same for values that the caller keeps where they are used (a filter's coefficients),
        which must be as the last snap or move of this left them.
    */
    template <typename ValuesFor>
    void moveToNextValues (float* values, ValuesFor&& valuesFor) noexcept
    {
        if (remaining == 0)
        {
            if (! glide.isSmoothing())
                return;

            endSetting = glide.advance (stretchLength);
            end = valuesFor (endSetting);
            remaining = stretchLength;

            for (size_t i = 0; i < numValues; ++i)
                step[i] = (end[i] - values[i]) / (float) remaining;
        }

        if (--remaining == 0)
        {
            std::copy (end.begin(), end.end(), values);
        }
        else
        {
            for (size_t i = 0; i < numValues; ++i)
                values[i] += step[i];
        }
    }

    /** The values of the last sample from getNextValues, or those stood on. */
    const Values& getCurrentValues() const noexcept      { return current; }

private:
    Glide glide;
    Values current {}, end {}, step {};
    float endSetting = std::numeric_limits<float>::quiet_NaN();
    int remaining = 0;
};
