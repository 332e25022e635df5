#include "FreshProcess.h"
#include "editor/SharedPictures.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// What a host's session costs: making, preparing and dropping many instances in one process.

namespace
{
    constexpr double hostRate = 48000.0;

    using Clock = std::chrono::steady_clock;

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    /** A field of /proc/self/status, such as "Threads" or "VmRSS" (in kB). */
    double processStatus (const char* field)
    {
        double value = 0.0;

        if (auto* status = std::fopen ("/proc/self/status", "r"))
        {
            char line[256];
            const auto length = std::strlen (field);

            while (std::fgets (line, sizeof (line), status) != nullptr)
                if (std::strncmp (line, field, length) == 0 && line[length] == ':')
                    value = std::atof (line + length + 1);

            std::fclose (status);
        }

        return value;
    }

    // A session of n instances in a fresh process: each made, prepared for 48 kHz and 512
    // samples, fed one second of audio, then all dropped. Times per instance; the threads and
    // resident memory that the instances add, per instance, while they are all alive.
    const auto session = FreshProcess::add ("session", [] (int64_t numInstances)
    {
        constexpr int blockSize = 512;
        const auto threadsBefore = processStatus ("Threads");
        const auto residentBefore = processStatus ("VmRSS");

        std::vector<std::unique_ptr<QuorlinAudioProcessor>> instances;
        auto start = Clock::now();

        for (int64_t i = 0; i < numInstances; ++i)
            instances.push_back (std::make_unique<QuorlinAudioProcessor>());

        const auto making = millisecondsSince (start);
        start = Clock::now();

        for (auto& instance : instances)
        {
            instance->setRateAndBufferSizeDetails (hostRate, blockSize);
            instance->prepareToPlay (hostRate, blockSize);
        }

        const auto preparing = millisecondsSince (start);
        const auto signal = TestSupport::makeSine (2, blockSize, hostRate, 440.0, juce::Decibels::decibelsToGain (-12.0f));
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (auto& instance : instances)
        {
            for (int done = 0; done < (int) hostRate; done += blockSize)
            {
                buffer.makeCopyOf (signal, true);
                instance->processBlock (buffer, midi);
            }
        }

        SharedPictures::waitUntilIdle();
        const auto threads = processStatus ("Threads") - threadsBefore;
        const auto resident = processStatus ("VmRSS") - residentBefore;

        start = Clock::now();
        instances.clear();
        const auto dropping = millisecondsSince (start);
        const auto count = (double) numInstances;

        return FreshProcess::Results { { "making_ms", making / count }, { "preparing_ms", preparing / count },
                                       { "dropping_ms", dropping / count }, { "threads", threads / count },
                                       { "resident_MB", resident / 1000.0 / count },
                                       { "threads_left", processStatus ("Threads") - threadsBefore } };
    });

    void BM_Session (benchmark::State& state)
    {
        FreshProcess::measure (state, "session", "dropping_ms");
    }
}
BENCHMARK (BM_Session)->ArgName ("instances")->Arg (1)->Arg (10)->Arg (100)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
