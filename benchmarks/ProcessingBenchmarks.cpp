// processBlock against a floor: the same filter cascade and energy updates written as
// one plain loop over float arrays, measured in the same run. Every processing case
// reports vs_floor, its time per block divided by the floor's for the same slope. The
// built module's process call, as a host makes it, also reports vs_direct: its time
// divided by that of processBlock with the same settings, the cost of the wrapper.
//
//   build/bench/benchmarks/bassmerge_benchmarks --benchmark_counters_tabular=true

#include "processor/BassmergeProcessor.h"
#include "tests/support/AllocationCounter.h"

#if BASSMERGE_BENCHMARK_HOSTED
 #include "Vst3Module.h"
#endif

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr float crossover = 120.0f;
    constexpr float width = 1.5f;
    constexpr float resonance = 0.70710677f;
    constexpr int slopeStages[] = { 1, 2, 4 }; // 12, 24, 48 dB/oct
    const char* const slopeNames[] = { "12dB", "24dB", "48dB" };

    /** Fresh noise for every block would cost more than the block: a long noise loop is
        read block by block instead, so no block is silent and none repeats soon. */
    struct NoiseSource
    {
        static constexpr int lengthInBlocks = 64;

        NoiseSource()
        {
            juce::Random random (1);

            for (auto* channel : { &left, &right })
            {
                channel->resize ((size_t) (blockSize * lengthInBlocks));

                for (auto& sample : *channel)
                    sample = random.nextFloat() * 2.0f - 1.0f;
            }
        }

        void copyNextBlock (float* l, float* r) noexcept
        {
            const auto offset = (size_t) (next * blockSize);
            std::copy_n (left.data() + offset, blockSize, l);
            std::copy_n (right.data() + offset, blockSize, r);
            next = (next + 1) % lengthInBlocks;
        }

        std::vector<float> left, right;
        int next = 0;
    };

    //==============================================================================
    /** A two-pole topology-preserving-transform state-variable filter in its plainest form. */
    struct PlainSvf
    {
        void setCutoff (float cutoff) noexcept
        {
            g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
            r2 = 1.0f / resonance;
            h = 1.0f / (1.0f + r2 * g + g * g);
        }

        float highPass (float x) noexcept
        {
            const auto hp = h * (x - s1 * (g + r2) - s2);
            advance (hp);
            return hp;
        }

        float lowPass (float x) noexcept
        {
            const auto hp = h * (x - s1 * (g + r2) - s2);
            return advance (hp);
        }

        float advance (float hp) noexcept
        {
            const auto bp = hp * g + s1;
            s1 = hp * g + bp;
            const auto lp = bp * g + s2;
            s2 = bp * g + lp;
            return lp;
        }

        float g = 0, r2 = 0, h = 0, s1 = 0, s2 = 0;
    };

    struct PlainLoop
    {
        explicit PlainLoop (int stagesToRun)
            : stages (stagesToRun)
        {
            for (auto& f : highPass)
                f.setCutoff (crossover);

            for (auto& f : lowPass)
                f.setCutoff (crossover);
        }

        void process (float* left, float* right, int numSamples) noexcept
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto mid = (left[i] + right[i]) * 0.5f;
                const auto side = (left[i] - right[i]) * 0.5f;

                auto highSide = side;
                for (int k = 0; k < stages; ++k)
                    highSide = highPass[(size_t) k].highPass (highSide);

                const auto a = (double) lowPass[0].lowPass (mid);
                const auto b = (double) lowPass[1].lowPass (side);
                energyMid = decay * energyMid + a * a;
                energySideIn = decay * energySideIn + b * b;

                const auto scaledSide = highSide * width;
                const auto c = (double) lowPass[2].lowPass (scaledSide);
                energySideOut = decay * energySideOut + c * c;

                left[i] = mid + scaledSide;
                right[i] = mid - scaledSide;
            }
        }

        int stages;
        std::array<PlainSvf, 4> highPass;
        std::array<PlainSvf, 3> lowPass;
        double energyMid = 0, energySideIn = 0, energySideOut = 0;
        const double decay = std::exp (-1.0 / (0.3 * sampleRate));
    };

    //==============================================================================
    using Clock = std::chrono::steady_clock;

    /** Nanoseconds per block, per slope, from the last floor and steady processBlock cases run. */
    std::map<int, double> floorNanosPerBlock, directNanosPerBlock;

    double nanosPerBlock (Clock::duration elapsed, benchmark::IterationCount iterations)
    {
        return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (elapsed).count() / (double) iterations;
    }

    void reportPerSample (benchmark::State& state)
    {
        state.SetItemsProcessed (state.iterations() * blockSize);
        state.counters["per_sample"] = benchmark::Counter ((double) (state.iterations() * blockSize),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    /** The ratio of a time per block to one measured earlier in the run for the same slope,
        or an error when that case was filtered out.
    */
    void reportRatio (benchmark::State& state, const char* name, double nanos, const std::map<int, double>& reference, int slope)
    {
        if (const auto found = reference.find (slope); found != reference.end())
            state.counters[name] = nanos / found->second;
        else
            state.SkipWithError ("a case this one is compared with was not run for its slope (filter it in)");
    }

    void setRaw (BassmergeProcessor& processor, juce::StringRef id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
} // namespace

//==============================================================================
static void Floor (benchmark::State& state)
{
    const auto slope = (int) state.range (0);
    PlainLoop loop (slopeStages[slope]);
    NoiseSource noise;
    std::vector<float> left (blockSize), right (blockSize);

    const auto start = Clock::now();

    for (auto _ : state)
    {
        noise.copyNextBlock (left.data(), right.data());
        loop.process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    floorNanosPerBlock[slope] = nanosPerBlock (Clock::now() - start, state.iterations());
    reportPerSample (state);
    state.counters["vs_floor"] = 1.0;
    state.SetLabel (slopeNames[slope]);
}

static void ProcessBlock (benchmark::State& state)
{
    const auto slope = (int) state.range (0);
    const auto ramping = state.range (1) != 0;

    BassmergeProcessor processor;
    setRaw (processor, "slope", (float) slope);
    setRaw (processor, "width", width * 100.0f);
    setRaw (processor, "freq", crossover);
    processor.prepareToPlay (sampleRate, blockSize);

    NoiseSource noise;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    bool high = false;

    const auto start = Clock::now();

    for (auto _ : state)
    {
        // A new target on every block keeps the crossover ramping all the time.
        if (ramping)
            setRaw (processor, "freq", (high = ! high) ? 400.0f : 60.0f);

        noise.copyNextBlock (buffer.getWritePointer (0), buffer.getWritePointer (1));
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    const auto elapsed = nanosPerBlock (Clock::now() - start, state.iterations());
    reportPerSample (state);
    reportRatio (state, "vs_floor", elapsed, floorNanosPerBlock, slope);

    if (! ramping)
        directNanosPerBlock[slope] = elapsed;

    state.SetLabel (std::string (slopeNames[slope]) + (ramping ? " ramping" : " steady"));
}

#if BASSMERGE_BENCHMARK_HOSTED
/** The steady processBlock case's settings, sent through the module's process call. */
static void HostedProcess (benchmark::State& state)
{
    enum HostParameterIndex
    {
        freqIndex,
        slopeIndex,
        widthIndex
    };

    constexpr double maxSlope = 2.0, maxWidth = 2.0;

    const auto slope = (int) state.range (0);
    auto factory = host::bassmergeModule().getFactory();
    host::PluginInstance plugin { *factory };
    host::AudioSession session { plugin, sampleRate, blockSize };

    host::ParameterChanges changes;
    changes.add (plugin.parameterId (slopeIndex), slope / maxSlope);
    changes.add (plugin.parameterId (widthIndex), width / maxWidth);
    changes.add (plugin.parameterId (freqIndex), 0.5); // the crossover's range puts 120 Hz at its middle

    NoiseSource noise;
    host::StereoBuffer input (blockSize), output (blockSize);
    noise.copyNextBlock (input.left.data(), input.right.data());

    if (session.process (input, output, &changes) != Steinberg::kResultOk)
        state.SkipWithError ("the module's process call failed");

    const auto start = Clock::now();

    for (auto _ : state)
    {
        noise.copyNextBlock (input.left.data(), input.right.data());
        session.process (input, output);
        benchmark::DoNotOptimize (output.left.data());
        benchmark::DoNotOptimize (output.right.data());
        benchmark::ClobberMemory();
    }

    const auto elapsed = nanosPerBlock (Clock::now() - start, state.iterations());
    reportPerSample (state);
    reportRatio (state, "vs_floor", elapsed, floorNanosPerBlock, slope);
    reportRatio (state, "vs_direct", elapsed, directNanosPerBlock, slope);
    state.SetLabel (std::string (slopeNames[slope]) + " steady, hosted");
}
#endif

static void MemoryPerInstance (benchmark::State& state)
{
    std::size_t bytes = 0, allocations = 0;

    for (auto _ : state)
    {
        AllocationCounter counter;
        auto processor = std::make_unique<BassmergeProcessor>();
        processor->prepareToPlay (sampleRate, blockSize);
        bytes = counter.bytes();
        allocations = counter.allocations();

        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }

    state.counters["heap_bytes"] = (double) bytes;
    state.counters["heap_allocations"] = (double) allocations;
    state.counters["object_bytes"] = (double) sizeof (BassmergeProcessor);
}

// The floors run first, and processBlock before the hosted calls, so that each case
// finds the ones it is compared with.
BENCHMARK (Floor)->ArgName ("slope")->DenseRange (0, 2);
BENCHMARK (ProcessBlock)->ArgNames ({ "slope", "ramping" })->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } });
#if BASSMERGE_BENCHMARK_HOSTED
BENCHMARK (HostedProcess)->ArgName ("slope")->DenseRange (0, 2);
#endif
BENCHMARK (MemoryPerInstance);
