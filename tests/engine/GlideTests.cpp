#include "engine/Glide.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double glideSeconds = 0.04;

    struct Case
    {
        double sampleRate;
        float from, to, tolerance;
        int steps;
    };

    // Rates, distances and landing tolerances as the strip's settings use them.
    const Case cases[] = {
        { 44100.0,  0.0f, 24.0f, 1.0e-4f, 8 },
        { 96000.0, 20.0f, 60.0f, 1.0e-3f, 8 },
        { 48000.0, 10.0f, -10.0f, 1.0e-4f, 16 },
        { 22050.0,  0.0f,  1.0f, 1.0e-7f, 3 },
    };

    Glide glideFrom (const Case& c)
    {
        Glide glide;
        glide.reset (c.sampleRate, glideSeconds, c.tolerance);
        glide.setCurrentAndTargetValue (c.from);
        glide.setTargetValue (c.to);
        return glide;
    }
}

TEST (Glide, AdvancingManyStepsAtOnceFollowsTheStepsAndLands)
{
    for (const auto& c : cases)
    {
        auto stepped = glideFrom (c), jumping = glideFrom (c);
        int samples = 0, steppedLanding = 0, jumpingLanding = 0;
        float largestDifference = 0.0f;

        while ((stepped.isSmoothing() || jumping.isSmoothing()) && samples < (int) c.sampleRate)
        {
            float value = 0.0f;

            for (int i = 0; i < c.steps; ++i)
                if ((value = stepped.getNextValue()) == c.to && steppedLanding == 0)
                    steppedLanding = samples + i + 1;

            samples += c.steps;
            largestDifference = juce::jmax (largestDifference, std::abs (jumping.advance (c.steps) - value));

            if (! jumping.isSmoothing() && jumpingLanding == 0)
                jumpingLanding = samples;
        }

        // Step by step, rounding hurries the value a little in the last stretch before the target,
        // where it is closer to it than any ear can tell.
        EXPECT_LE (largestDifference, 1.0e-4f * std::abs (c.to - c.from)) << c.sampleRate;
        EXPECT_GT (steppedLanding, 0) << c.sampleRate;
        EXPECT_GT (jumpingLanding, (int) (c.sampleRate * glideSeconds)) << c.sampleRate;
        EXPECT_LE (jumpingLanding, steppedLanding + steppedLanding / 8) << c.sampleRate;
        EXPECT_EQ (jumping.advance (c.steps), c.to);
    }
}

TEST (GlidingValues, LinesBetweenExactValuesAndExactlyOnTheTarget)
{
    GlidingValues<2> gliding;
    gliding.reset (48000.0, glideSeconds, 1.0e-4f);

    int calls = 0;
    const auto valuesFor = [&calls] (float x) { ++calls; return std::array<float, 2> { x * x, -x }; };

    gliding.setTargetValue (1.0f);
    EXPECT_EQ (gliding.snapToTarget (valuesFor), (std::array<float, 2> { 1.0f, -1.0f }));

    // A still setting works nothing out again.
    EXPECT_EQ (gliding.snapToTarget (valuesFor), (std::array<float, 2> { 1.0f, -1.0f }));
    EXPECT_EQ (calls, 1);

    // The glide itself, for comparison: the same time and tolerance, stepped sample by sample.
    Glide reference;
    reference.reset (48000.0, glideSeconds, 1.0e-4f);
    reference.setCurrentAndTargetValue (1.0f);
    reference.setTargetValue (3.0f);
    gliding.setTargetValue (3.0f);

    std::array<float, 2> previous { 1.0f, -1.0f };
    int samples = 0;

    while (gliding.isMoving())
    {
        const auto values = gliding.getNextValues (valuesFor);
        const auto x = reference.getNextValue();
        ++samples;

        // The first value follows the curve x * x closely; a line between two points of the curve
        // lies a little above it. Both move one way only, but for the rounding of the steps along
        // a line, which the exact value at its end can undo.
        EXPECT_NEAR (values[0], x * x, 2.0e-3f) << samples;
        EXPECT_NEAR (values[1], -x, 1.0e-3f) << samples;
        EXPECT_GE (values[0], previous[0] - 1.0e-6f) << samples;
        EXPECT_LE (values[1], previous[1] + 1.0e-6f) << samples;

        if (samples % GlidingValues<2>::stretchLength == 0)
            EXPECT_EQ (values[1] * values[1], values[0]) << "exact at the end of each stretch, " << samples;

        previous = values;
    }

    EXPECT_EQ (previous, (std::array<float, 2> { 9.0f, -3.0f }));
    EXPECT_LT (samples, (int) (48000.0 * 2.0 * glideSeconds));

    // Standing on the target it landed on needs nothing new either.
    const auto callsAfterGlide = calls;
    EXPECT_EQ (gliding.snapToTarget (valuesFor), (std::array<float, 2> { 9.0f, -3.0f }));
    EXPECT_EQ (calls, callsAfterGlide);
}
