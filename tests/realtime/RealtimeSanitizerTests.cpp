// processBlock runs inside a real-time context here: the build's RealtimeSanitizer
// stops the process on any allocation, free, lock or blocking call made inside it,
// in this system's code or in the framework code it calls.

#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wfunction-effects"
#pragma clang diagnostic ignored "-Wperf-constraint-implies-noexcept"

    // A nonblocking function is the sanitizer's real-time context, for everything it calls.
    void processInRealtimeContext (BassmergeProcessor& processor,
                                   juce::AudioBuffer<float>& buffer,
                                   juce::MidiBuffer& midi) [[clang::nonblocking]]
    {
        processor.processBlock (buffer, midi);
    }

    void processBypassedInRealtimeContext (BassmergeProcessor& processor,
                                           juce::AudioBuffer<float>& buffer,
                                           juce::MidiBuffer& midi) [[clang::nonblocking]]
    {
        processor.processBlockBypassed (buffer, midi);
    }

    template <typename Action>
    void runInRealtimeContext (Action&& action) [[clang::nonblocking]]
    {
        action();
    }

#pragma clang diagnostic pop

    using Session = std::tuple<double, int>; // sample rate, block size

    std::string describe (const testing::TestParamInfo<Session>& info)
    {
        return std::to_string ((int) std::get<0> (info.param)) + "Hz_block" + std::to_string (std::get<1> (info.param));
    }

    class RealtimeSanitizerPaths : public testing::TestWithParam<Session>
    {
    protected:
        /** Noise, fresh for every block, so that no block looks silent. */
        void fillWithNoise() { rig::fillWithNoise (buffer, random, 1.0f); }

        void processBlocks (int count)
        {
            for (int block = 0; block < count; ++block)
            {
                fillWithNoise();
                processInRealtimeContext (processor, buffer, midi);
                ASSERT_TRUE (std::isfinite (buffer.getSample (0, buffer.getNumSamples() - 1)));
            }
        }

        /** Enough blocks for a ramp to run to its end and one block more. */
        int blocksPerRamp() const
        {
            const auto [sampleRate, blockSize] = GetParam();
            return (int) (0.05 * sampleRate) / blockSize + 2;
        }

        BassmergeProcessor processor;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        juce::Random random { 1234 };
    };
} // namespace

TEST_P (RealtimeSanitizerPaths, EverySlopeListenAndRampStaysRealtimeSafe)
{
    const auto [sampleRate, blockSize] = GetParam();
    buffer.setSize (2, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    for (const auto slope : { 0.0f, 1.0f, 2.0f })
    {
        for (const auto listen : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << "slope " << slope << ", listen " << listen);
            rig::setPlainValue (processor, "slope", slope);
            rig::setPlainValue (processor, "listen", listen);

            processBlocks (2); // steady

            rig::setPlainValue (processor, "freq", processor.parameters.getRawParameterValue ("freq")->load() < 200.0f ? 400.0f : 40.0f);
            processBlocks (blocksPerRamp()); // crossover ramp

            rig::setPlainValue (processor, "width", processor.parameters.getRawParameterValue ("width")->load() < 100.0f ? 180.0f : 20.0f);
            processBlocks (blocksPerRamp()); // width ramp

            rig::setPlainValue (processor, "freq", 120.0f);
            rig::setPlainValue (processor, "width", 100.0f);
            processBlocks (blocksPerRamp()); // both at once
        }
    }

    fillWithNoise();
    processBypassedInRealtimeContext (processor, buffer, midi);
}

INSTANTIATE_TEST_SUITE_P (SampleRatesAndBlockSizes,
                          RealtimeSanitizerPaths,
                          testing::Combine (testing::Values (22050.0, 44100.0, 48000.0, 96000.0, 192000.0),
                                            testing::Values (1, 15, 16, 17, 64, 512, 4096)),
                          describe);

//==============================================================================
// The setup must be able to fail: the very context the paths above run in catches an
// allocation made inside processBlock, and a lock taken in framework code.
namespace
{
    class AllocatingProcessor : public BassmergeProcessor
    {
    public:
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
        {
            juce::HeapBlock<float> scratch ((size_t) buffer.getNumSamples(), true);
            buffer.addFrom (0, 0, scratch, buffer.getNumSamples()); // used, so that it is not optimised away
            BassmergeProcessor::processBlock (buffer, midi);
        }
    };
} // namespace

TEST (RealtimeSanitizerSetup, StopsAnAllocationInsideProcessBlock)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    AllocatingProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;

    EXPECT_DEATH (processInRealtimeContext (processor, buffer, midi), "RealtimeSanitizer.*calloc");
}

TEST (RealtimeSanitizerSetup, StopsALockInTheRealtimeContext)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    juce::CriticalSection lock;

    EXPECT_DEATH (runInRealtimeContext ([&]() { const juce::ScopedLock scoped (lock); }), "RealtimeSanitizer.*pthread_mutex_lock");
}
