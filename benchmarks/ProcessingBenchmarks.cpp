// Each case is timed side by side with what it is compared with. Short slices of the two
// alternate inside one benchmark, so both see the same state of a shared machine, and
// the case reports the median of the per-slice ratios with both medians in ns/sample:
//
//   vs_floor   processBlock against a floor, the same filter cascade and energy updates
//              written as one plain loop over float arrays, for the same slope. While the
//              crossover ramps the floor follows the same retuning schedule (one tangent
//              per retune), so the ratio shows what the code adds to what the ramp costs.
//   vs_direct  the built module's process call, as a host makes it, against processBlock
//              with the same settings: the cost of the wrapper.
//
// The Time column is the case's mean time per slice. Iteration counts are fixed, so every
// run does the same work.
//
//   build/bench/benchmarks/bassmerge_benchmarks --benchmark_counters_tabular=true

#include "processor/BassmergeProcessor.h"
#include "tests/support/AllocationCounter.h"

#if BASSMERGE_BENCHMARK_HOSTED
 #include "Vst3Module.h"
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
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

    // The targets a ramping case alternates between, one per block, and how long the
    // processor's crossover takes to reach a new one.
    constexpr float rampLow = 60.0f, rampHigh = 400.0f;
    constexpr double rampSeconds = 0.05;

    constexpr int blocksPerSlice = 8;
    constexpr int samplesPerSlice = blocksPerSlice * blockSize;
    constexpr int warmUpSlices = 16;
    constexpr benchmark::IterationCount slicePairs = 4000;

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

    /** The crossover targets of a ramping case: the other one on every call. */
    struct AlternatingTarget
    {
        float next() noexcept { return (high = ! high) ? rampHigh : rampLow; }

        bool high = false;
    };

    //==============================================================================
    /** The floor: two-pole topology-preserving-transform state-variable filters in their
        plainest form, all sharing one set of coefficients, since all follow one crossover.
    */
    class PlainLoop
    {
    public:
        explicit PlainLoop (int stagesToRun)
            : stages (stagesToRun)
        {
            retune (crossover);
        }

        /** Starts a multiplicative ramp from the present crossover to the target, taken in
            equal steps, one per retune. */
        void rampTo (float target) noexcept
        {
            retunesLeft = (int) (rampSeconds * sampleRate) / BassmergeProcessor::cutoffUpdateInterval;
            stepPerRetune = std::pow (target / cutoff, 1.0f / (float) retunesLeft);
        }

        void process (float* left, float* right, int numSamples) noexcept
        {
            for (int start = 0; start < numSamples; start += BassmergeProcessor::cutoffUpdateInterval)
            {
                if (retunesLeft > 0)
                {
                    --retunesLeft;
                    retune (cutoff * stepPerRetune);
                }

                const auto end = std::min (numSamples, start + BassmergeProcessor::cutoffUpdateInterval);

                for (int i = start; i < end; ++i)
                    processSample (left[i], right[i]);
            }
        }

    private:
        struct State
        {
            float s1 = 0, s2 = 0;
        };

        void retune (float newCutoff) noexcept
        {
            cutoff = newCutoff;
            g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
            h = 1.0f / (1.0f + r2 * g + g * g);
        }

        float highPass (State& state, float x) const noexcept
        {
            const auto hp = highPassOutput (state, x);
            advance (state, hp);
            return hp;
        }

        float lowPass (State& state, float x) const noexcept
        {
            return advance (state, highPassOutput (state, x));
        }

        float highPassOutput (const State& state, float x) const noexcept
        {
            return h * (x - state.s1 * (g + r2) - state.s2);
        }

        /** Moves a filter's state on by one sample; returns its low-pass output. */
        float advance (State& state, float hp) const noexcept
        {
            const auto bp = hp * g + state.s1;
            state.s1 = hp * g + bp;
            const auto lp = bp * g + state.s2;
            state.s2 = bp * g + lp;
            return lp;
        }

        void processSample (float& left, float& right) noexcept
        {
            const auto mid = (left + right) * 0.5f;
            const auto side = (left - right) * 0.5f;

            auto highSide = side;
            for (int k = 0; k < stages; ++k)
                highSide = highPass (highPassState[(size_t) k], highSide);

            const auto a = (double) lowPass (lowPassState[0], mid);
            const auto b = (double) lowPass (lowPassState[1], side);
            energyMid = decay * energyMid + a * a;
            energySideIn = decay * energySideIn + b * b;

            const auto scaledSide = highSide * width;
            const auto c = (double) lowPass (lowPassState[2], scaledSide);
            energySideOut = decay * energySideOut + c * c;

            left = mid + scaledSide;
            right = mid - scaledSide;
        }

        int stages;
        float cutoff = crossover, stepPerRetune = 1.0f;
        int retunesLeft = 0;
        float g = 0, h = 0;
        const float r2 = 1.0f / resonance;
        std::array<State, 4> highPassState;
        std::array<State, 3> lowPassState;
        double energyMid = 0, energySideIn = 0, energySideOut = 0;
        const double decay = std::exp (-1.0 / (0.3 * sampleRate));
    };

    //==============================================================================
    void setParameter (BassmergeProcessor& processor, juce::StringRef id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** A processor prepared with a case's settings, and the buffers a block goes through. */
    struct DirectCall
    {
        explicit DirectCall (int slope)
            : buffer (2, blockSize)
        {
            setParameter (processor, "slope", (float) slope);
            setParameter (processor, "width", width * 100.0f);
            setParameter (processor, "freq", crossover);
            processor.prepareToPlay (sampleRate, blockSize);
        }

        void processBlock (NoiseSource& noise) noexcept
        {
            noise.copyNextBlock (buffer.getWritePointer (0), buffer.getWritePointer (1));
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::DoNotOptimize (buffer.getReadPointer (1));
            benchmark::ClobberMemory();
        }

        BassmergeProcessor processor;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };

    /** True when the floor's output follows processBlock's for a few blocks of noise with
        a steady crossover, so that the floor does the work it stands for. */
    bool floorComputesWhatProcessBlockDoes (int slope)
    {
        constexpr int blocksToCompare = 4;
        constexpr float tolerance = 1.0e-4f;

        NoiseSource caseNoise, floorNoise; // the same noise for both
        DirectCall direct (slope);
        PlainLoop floor (slopeStages[slope]);
        std::vector<float> left (blockSize), right (blockSize);

        for (int block = 0; block < blocksToCompare; ++block)
        {
            direct.processBlock (caseNoise);
            floorNoise.copyNextBlock (left.data(), right.data());
            floor.process (left.data(), right.data(), blockSize);

            for (int i = 0; i < blockSize; ++i)
                if (std::abs (left[(size_t) i] - direct.buffer.getSample (0, i)) > tolerance
                    || std::abs (right[(size_t) i] - direct.buffer.getSample (1, i)) > tolerance)
                    return false;
        }

        return true;
    }

    //==============================================================================
    using Clock = std::chrono::steady_clock;

    template <typename ProcessOneBlock>
    double nanosForSlice (ProcessOneBlock& processOneBlock)
    {
        const auto start = Clock::now();

        for (int block = 0; block < blocksPerSlice; ++block)
            processOneBlock();

        return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start).count();
    }

    double median (std::vector<double> values)
    {
        const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
        std::nth_element (values.begin(), middle, values.end());
        return *middle;
    }

    /** Times slices of the case and of its reference in turn, each going first every other
        time, and reports the medians of the case, of the reference and of their ratios.
    */
    template <typename Case, typename Reference>
    void compareSideBySide (benchmark::State& state,
                            Case& processCaseBlock,
                            Reference& processReferenceBlock,
                            const std::string& referenceName)
    {
        for (int i = 0; i < warmUpSlices; ++i)
        {
            nanosForSlice (processCaseBlock);
            nanosForSlice (processReferenceBlock);
        }

        std::vector<double> caseNanos, referenceNanos, ratios;
        for (auto* values : { &caseNanos, &referenceNanos, &ratios })
            values->reserve ((size_t) state.max_iterations);

        auto caseFirst = true;

        for (auto _ : state)
        {
            double caseTime, referenceTime;

            if (caseFirst)
            {
                caseTime = nanosForSlice (processCaseBlock);
                referenceTime = nanosForSlice (processReferenceBlock);
            }
            else
            {
                referenceTime = nanosForSlice (processReferenceBlock);
                caseTime = nanosForSlice (processCaseBlock);
            }

            caseFirst = ! caseFirst;
            state.SetIterationTime (caseTime * 1.0e-9);
            caseNanos.push_back (caseTime);
            referenceNanos.push_back (referenceTime);
            ratios.push_back (caseTime / referenceTime);
        }

        state.counters["ns_per_sample"] = median (caseNanos) / samplesPerSlice;
        state.counters[referenceName + "_ns_per_sample"] = median (referenceNanos) / samplesPerSlice;
        state.counters["vs_" + referenceName] = median (ratios);
    }
} // namespace

//==============================================================================
static void ProcessBlock (benchmark::State& state)
{
    const auto slope = (int) state.range (0);
    const auto ramping = state.range (1) != 0;

    if (! floorComputesWhatProcessBlockDoes (slope))
    {
        state.SkipWithError ("the floor's output no longer follows processBlock's");
        return;
    }

    NoiseSource noise;
    auto direct = std::make_unique<DirectCall> (slope);
    auto floor = std::make_unique<PlainLoop> (slopeStages[slope]);
    AlternatingTarget caseTarget, floorTarget;
    std::vector<float> left (blockSize), right (blockSize);

    auto processCaseBlock = [&]
    {
        // A new target on every block keeps the crossover ramping all the time.
        if (ramping)
            setParameter (direct->processor, "freq", caseTarget.next());

        direct->processBlock (noise);
    };

    auto processFloorBlock = [&]
    {
        if (ramping)
            floor->rampTo (floorTarget.next());

        noise.copyNextBlock (left.data(), right.data());
        floor->process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    };

    compareSideBySide (state, processCaseBlock, processFloorBlock, "floor");
    state.SetLabel (std::string (slopeNames[slope]) + (ramping ? " ramping" : " steady"));
}

#if BASSMERGE_BENCHMARK_HOSTED
/** The steady processBlock case's settings, sent through the module's process call. */
static void HostedProcess (benchmark::State& state)
{
    constexpr double maxSlope = 2.0, maxWidth = 2.0;

    const auto slope = (int) state.range (0);
    auto factory = host::bassmergeModule().getFactory();
    host::PluginInstance plugin { *factory };
    auto session = std::make_unique<host::AudioSession> (plugin, sampleRate, blockSize);

    host::ParameterChanges changes;
    changes.add (plugin.parameterId (host::slope), slope / maxSlope);
    changes.add (plugin.parameterId (host::width), width / maxWidth);
    changes.add (plugin.parameterId (host::freq), 0.5); // the crossover's range puts 120 Hz at its middle

    NoiseSource noise;
    host::StereoBuffer input (blockSize), output (blockSize);
    noise.copyNextBlock (input.left.data(), input.right.data());

    if (session->process (input, output, &changes) != Steinberg::kResultOk)
    {
        state.SkipWithError ("the module's process call failed");
        return;
    }

    auto direct = std::make_unique<DirectCall> (slope);

    auto processHostedBlock = [&]
    {
        noise.copyNextBlock (input.left.data(), input.right.data());
        session->process (input, output);
        benchmark::DoNotOptimize (output.left.data());
        benchmark::DoNotOptimize (output.right.data());
        benchmark::ClobberMemory();
    };

    auto processDirectBlock = [&] { direct->processBlock (noise); };

    compareSideBySide (state, processHostedBlock, processDirectBlock, "direct");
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

BENCHMARK (ProcessBlock)
    ->ArgNames ({ "slope", "ramping" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } })
    ->Iterations (slicePairs)
    ->UseManualTime();
#if BASSMERGE_BENCHMARK_HOSTED
BENCHMARK (HostedProcess)->ArgName ("slope")->DenseRange (0, 2)->Iterations (slicePairs)->UseManualTime();
#endif
BENCHMARK (MemoryPerInstance)->Iterations (1000);
