// What hosts do that a quick test of one block would not: block sizes that change from
// call to call, re-activation at another sample rate, extreme levels at extreme sample
// rates. Bypass is the wrapper's parameter: tests/host/HostBypassTests.cpp drives it.

#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    using Stereo = juce::AudioBuffer<float>;

    /** Noise in both channels between -amplitude and amplitude. */
    Stereo noise (int numSamples, float amplitude, int seed = 1) { return rig::noise (2, numSamples, seed, amplitude); }

    /** Sets the plain value through the parameter, as a host's automation does. */
    /** Runs the signal through in blocks of the given sizes, repeating the list as needed. */
    Stereo processInBlocks (BassmergeProcessor& processor, const Stereo& input, const std::vector<int>& blockSizes)
    {
        Stereo output = input;
        juce::MidiBuffer midi;
        const auto total = input.getNumSamples();
        size_t nextSize = 0;

        for (int start = 0; start < total;)
        {
            const auto size = juce::jmin (blockSizes[nextSize++ % blockSizes.size()], total - start);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, size);
            processor.processBlock (block, midi);
            start += size;
        }

        return output;
    }

    float largestDifference (const Stereo& a, const Stereo& b)
    {
        float largest = 0.0f;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

        return largest;
    }

    /** True when some sample passes the test. */
    template <typename Test>
    bool anySample (const Stereo& signal, Test&& test)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                if (test (signal.getSample (ch, i)))
                    return true;

        return false;
    }

    bool allFinite (const Stereo& signal)
    {
        return ! anySample (signal, [] (float x) { return ! std::isfinite (x); });
    }

    bool anyNaN (const Stereo& signal)
    {
        return anySample (signal, [] (float x) { return std::isnan (x); });
    }

    bool isReading (float value) { return std::isfinite (value) && value >= 0.0f && value <= 200.0f; }

    const std::vector<int> irregularBlockSizes { 1, 17, 512, 3, 0, 4096, 15, 16, 64, 333 };
    constexpr double sessionRate = 48000.0;
    constexpr int sessionLength = 48000;
} // namespace

//==============================================================================
TEST (HostHabits, BlockSizesThatChangeEveryCallGiveTheSameSteadyOutput)
{
    const auto input = noise (sessionLength, 0.5f);

    for (const auto slope : { 0.0f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (testing::Message() << "slope " << slope);
        BassmergeProcessor oneSize, manySizes;

        for (auto* processor : { &oneSize, &manySizes })
        {
            rig::setPlainValue (*processor, "slope", slope);
            rig::setPlainValue (*processor, "width", 150.0f);
            processor->prepareToPlay (sessionRate, 512);
        }

        // With nothing moving, how the host cuts the stream must not change a single sample.
        EXPECT_EQ (largestDifference (processInBlocks (oneSize, input, { 512 }),
                                      processInBlocks (manySizes, input, irregularBlockSizes)),
                   0.0f);
        EXPECT_EQ (oneSize.meterIn.load(), manySizes.meterIn.load());
        EXPECT_EQ (oneSize.meterOut.load(), manySizes.meterOut.load());
    }
}

TEST (HostHabits, BlockSizesThatChangeDuringRampsStayCloseToOneBlockSize)
{
    const auto input = noise (sessionLength, 0.5f);
    BassmergeProcessor oneSize, manySizes;
    Stereo outputs[2];
    int index = 0;

    for (auto* processor : { &oneSize, &manySizes })
    {
        processor->prepareToPlay (sessionRate, 512);
        rig::setPlainValue (*processor, "freq", 450.0f);
        rig::setPlainValue (*processor, "width", 10.0f);
        outputs[index] = processInBlocks (*processor, input, index == 0 ? std::vector<int> { 512 } : irregularBlockSizes);
        ++index;
    }

    // The filters follow a ramp in steps counted from each block's start, so the cut
    // shows, but only as the difference of a cutoff held for a few samples longer.
    EXPECT_TRUE (allFinite (outputs[1]));
    EXPECT_LT (largestDifference (outputs[0], outputs[1]), 0.01f);
}

TEST (HostHabits, PreparingAgainAtAnotherRateKeepsTheStateAndStartsCleanly)
{
    BassmergeProcessor reactivated;
    rig::setPlainValue (reactivated, "freq", 300.0f);
    rig::setPlainValue (reactivated, "slope", 2.0f);
    rig::setPlainValue (reactivated, "width", 150.0f);
    reactivated.prepareToPlay (44100.0, 256);
    processInBlocks (reactivated, noise (44100, 0.5f, 3), { 256 });
    rig::setPlainValue (reactivated, "freq", 80.0f); // a ramp is running when the host re-activates

    juce::MemoryBlock stateBefore;
    reactivated.getStateInformation (stateBefore);
    reactivated.prepareToPlay (96000.0, 1024);

    juce::MemoryBlock stateAfter;
    reactivated.getStateInformation (stateAfter);
    EXPECT_EQ (stateAfter, stateBefore);

    // From then on it behaves exactly as a processor made afresh with that state.
    BassmergeProcessor fresh;
    fresh.setStateInformation (stateBefore.getData(), (int) stateBefore.getSize());
    fresh.prepareToPlay (96000.0, 1024);

    const auto input = noise (96000, 0.5f, 4);
    EXPECT_EQ (largestDifference (processInBlocks (reactivated, input, { 1024 }), processInBlocks (fresh, input, { 1024 })),
               0.0f);
    EXPECT_EQ (reactivated.meterIn.load(), fresh.meterIn.load());
    EXPECT_EQ (reactivated.meterOut.load(), fresh.meterOut.load());
}

//==============================================================================
struct ExtremeCase
{
    double sampleRate;
    float amplitude;
};

class HostHabitsExtremes : public testing::TestWithParam<ExtremeCase>
{
};

TEST_P (HostHabitsExtremes, OutputAndReadingsStayFinite)
{
    const auto [sampleRate, amplitude] = GetParam();
    const auto length = (int) sampleRate / 4;

    for (const auto slope : { 0.0f, 1.0f, 2.0f })
    {
        for (const auto listen : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << "slope " << slope << ", listen " << listen);
            BassmergeProcessor processor;
            rig::setPlainValue (processor, "slope", slope);
            rig::setPlainValue (processor, "listen", listen);
            rig::setPlainValue (processor, "freq", 500.0f);
            processor.prepareToPlay (sampleRate, 512);

            // The crossover sweeps to the bottom of its range and the width to its top.
            rig::setPlainValue (processor, "freq", 20.0f);
            rig::setPlainValue (processor, "width", 200.0f);

            const auto output = processInBlocks (processor, noise (length, amplitude), irregularBlockSizes);
            EXPECT_FALSE (anyNaN (output));
            EXPECT_TRUE (isReading (processor.meterIn.load()));
            EXPECT_TRUE (isReading (processor.meterOut.load()));
        }
    }
}

std::vector<ExtremeCase> extremeCases()
{
    std::vector<ExtremeCase> cases;

    for (const auto rate : { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 })
        // From tiny (1e-30) to 1e37, near the top of the
        // float range: around 3e38 the sum of left and right itself overflows.
        for (const auto amplitude : { 1.0e-30f, 1.0e-3f, 1.0f, 1.0e6f, 1.0e15f, 1.0e37f })
            cases.push_back ({ rate, amplitude });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (SampleRatesAndLevels,
                          HostHabitsExtremes,
                          testing::ValuesIn (extremeCases()),
                          [] (const testing::TestParamInfo<ExtremeCase>& testCase) {
                              return std::to_string ((int) testCase.param.sampleRate) + "Hz_level"
                                     + std::to_string (testCase.index % 6);
                          });
