/*
 * Checks bit for bit that the engine's first-order high-pass and peak coefficients equal the
 * framework's own, as its coefficient object holds them after normalising, across sample rates,
 * frequencies, Q values and gains.
 */
#include "engine/FilterCoefficients.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    /** The framework's own coefficient object for raw coefficients: what it holds, normalised. */
    template <size_t size>
    std::vector<float> asTheFrameworkHoldsThem (const std::array<float, size>& raw)
    {
        // Building the object divides by a0 and keeps all but a0, so a raw array of size values
        // yields size - 1 floats: the high-pass's 4 raw values become 3.
        const juce::dsp::IIR::Coefficients<float> coefficients (raw);
        const auto* values = coefficients.getRawCoefficients();
        return { values, values + size - 1 };
    }

    template <size_t size>
    std::vector<float> asVector (const std::array<float, size>& values)
    {
        return { values.begin(), values.end() };
    }

    const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
}

TEST (FilterCoefficients, HighPassIsTheFrameworksBitForBit)
{
    for (const auto rate : rates)
        for (const auto frequency : { 20.0f, 33.3f, 47.25f, 60.0f })
            EXPECT_EQ (asVector (FilterCoefficients::firstOrderHighPass (FilterCoefficients::highPassTangent (rate, frequency))),
                       asTheFrameworkHoldsThem (juce::dsp::IIR::ArrayCoefficients<float>::makeFirstOrderHighPass (rate, frequency)))
                << rate << " Hz, " << frequency << " Hz";
}

TEST (FilterCoefficients, PeakFilterIsTheFrameworksBitForBit)
{
    struct Band { float frequency, q; };

    for (const auto rate : rates)
    {
        for (const auto band : { Band { 65.0f, 1.5f }, Band { 1500.0f, 0.5f }, Band { 9922.5f, 0.2f }, Band { 15000.0f, 0.2f } })
        {
            // The shape depends only on rate, frequency and Q, so it is made once per band and
            // reused for every gain.
            const auto shape = FilterCoefficients::PeakShape::of (rate, band.frequency, band.q);

            // Both signed zeros are checked, each against the framework separately.
            for (const auto gainDb : { -15.0f, -6.02f, -0.0f, 0.0f, 0.5f, 3.3f, 10.0f, 15.0f })
                EXPECT_EQ (asVector (shape.coefficientsFor (FilterCoefficients::peakAmplitude (gainDb))),
                           asTheFrameworkHoldsThem (juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (
                               rate, band.frequency, band.q, juce::Decibels::decibelsToGain (gainDb))))
                    << rate << " Hz, band at " << band.frequency << " Hz, " << gainDb << " dB";
        }
    }
}
