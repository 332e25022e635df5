#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

/**
    The framework's coefficients for the strip's filters (its first-order high-pass and its peak
    filter), with the same arithmetic but split in two: a value that a gliding setting moves
    smoothly, costly to work out, and coefficients that follow from that value cheaply. A glide
    can then work the value out now and then and move it in between, while every filter it drives
    keeps its frequency and shape exactly.

    Results are normalised as the framework's coefficient objects hold them: divided by a0, which
    is left out.
*/
namespace FilterCoefficients
{
    template <size_t size>
    std::array<float, size - 1> normalised (const std::array<float, size>& raw) noexcept
    {
        constexpr auto a0Index = size / 2;
        const auto a0Inverse = raw[a0Index] != 0.0f ? 1.0f / raw[a0Index] : 0.0f;
        std::array<float, size - 1> result {};

        for (size_t i = 0, j = 0; i < size; ++i)
            if (i != a0Index)
                result[j++] = raw[i] * a0Inverse;

        return result;
    }

    /** The first-order high-pass's n = tan (pi f / fs). */
    inline float highPassTangent (double sampleRate, float frequency) noexcept
    {
        return std::tan (juce::MathConstants<float>::pi * frequency / static_cast<float> (sampleRate));
    }

    inline std::array<float, 3> firstOrderHighPass (float tangent) noexcept
    {
        return normalised (std::array<float, 4> { 1.0f, -1.0f, tangent + 1.0f, tangent - 1.0f });
    }

    /** A peak filter's A, the square root of its gain factor, for a gain in decibels. */
    inline float peakAmplitude (float gainDb) noexcept
    {
        return juce::jmax (0.0f, std::sqrt (juce::Decibels::decibelsToGain (gainDb)));
    }

    /** What a peak filter's coefficients take from its frequency, Q and sample rate. */
    struct PeakShape
    {
        float alpha = 0.0f, c2 = 0.0f;

        static PeakShape of (double sampleRate, float frequency, float q) noexcept
        {
            const auto omega = (2.0f * juce::MathConstants<float>::pi * juce::jmax (frequency, 2.0f)) / static_cast<float> (sampleRate);
            return { std::sin (omega) / (q * 2.0f), -2.0f * std::cos (omega) };
        }

        /** The coefficients for A, the square root of the gain factor (see peakAmplitude). */
        std::array<float, 5> coefficientsFor (float amplitude) const noexcept
        {
            const auto alphaTimesA = alpha * amplitude;
            const auto alphaOverA = alpha / amplitude;
            return normalised (std::array<float, 6> { 1.0f + alphaTimesA, c2, 1.0f - alphaTimesA, 1.0f + alphaOverA, c2, 1.0f - alphaOverA });
        }
    };
}
