#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace host;
using namespace Steinberg;

namespace
{
    constexpr double pi = 3.14159265358979323846;
    constexpr int blockSize = 512;
    constexpr double signalSeconds = 0.5;

    /** A tone with a mid part and a side part that is out of phase with it: left and right differ. */
    StereoBuffer toneWithSide (double sampleRate, double hz, double midLevel, double sideLevel)
    {
        StereoBuffer signal ((int) (signalSeconds * sampleRate));

        for (int i = 0; i < signal.size(); ++i)
        {
            const auto phase = 2.0 * pi * hz * i / sampleRate;
            const auto mid = midLevel * std::sin (phase);
            const auto side = sideLevel * std::sin (phase + 0.7);
            signal.left[(std::size_t) i] = (float) (mid + side);
            signal.right[(std::size_t) i] = (float) (mid - side);
        }

        return signal;
    }

    /** RMS of a combination a * left + b * right over the second half, once smoothing and filters have settled. */
    double settledRms (const StereoBuffer& signal, double a, double b)
    {
        double sum = 0.0;
        const auto start = signal.size() / 2;

        for (int i = start; i < signal.size(); ++i)
        {
            const auto v = a * signal.left[(std::size_t) i] + b * signal.right[(std::size_t) i];
            sum += v * v;
        }

        return std::sqrt (sum / (signal.size() - start));
    }

    double sideRms (const StereoBuffer& s) { return settledRms (s, 0.5, -0.5); }
    double midRms (const StereoBuffer& s) { return settledRms (s, 0.5, 0.5); }

    struct HostProcessingTest : testing::TestWithParam<double>
    {
        IPtr<IPluginFactory> factory = bassmergeModule().getFactory();
        PluginInstance plugin { *factory };
        AudioSession session { plugin, GetParam(), blockSize };

        StereoBuffer processWith (const StereoBuffer& input, std::initializer_list<std::pair<ParameterIndex, double>> automation)
        {
            ParameterChanges changes;

            for (const auto& [index, value] : automation)
                changes.add (plugin.parameterId (index), value);

            return session.processSignal (input, blockSize, &changes);
        }
    };
} // namespace

TEST_P (HostProcessingTest, LowBandComesOutMono)
{
    const auto input = toneWithSide (GetParam(), 40.0, 0.5, 0.3);
    const auto output = session.processSignal (input, blockSize);

    // Two stages at a 120 Hz crossover leave about 1.2 % of a 40 Hz side.
    EXPECT_LT (sideRms (output), 0.03 * sideRms (input));
    EXPECT_NEAR (midRms (output), midRms (input), 1e-4);
}

TEST_P (HostProcessingTest, AutomatedSlopeAndCrossoverSetHowMuchLowSideRemains)
{
    const auto input = toneWithSide (GetParam(), 80.0, 0.5, 0.3);

    const auto gentle = processWith (input, { { slope, 0.0 } });
    const auto steep = processWith (input, { { slope, 1.0 } });
    const auto lowCrossover = processWith (input, { { slope, 1.0 }, { freq, 0.0 } });

    // 80 Hz is under the 120 Hz crossover: a steeper slope removes more of its side,
    // and moving the crossover to 20 Hz lets it through.
    EXPECT_LT (sideRms (steep), 0.5 * sideRms (gentle));
    EXPECT_NEAR (sideRms (lowCrossover), sideRms (input), 0.02 * sideRms (input));
}

TEST_P (HostProcessingTest, AutomatedWidthScalesTheSideAboveTheCrossover)
{
    const auto input = toneWithSide (GetParam(), 2000.0, 0.4, 0.2);

    struct WidthCase
    {
        double normalised, factor;
    };

    for (const auto& c : { WidthCase { 0.5, 1.0 }, WidthCase { 0.0, 0.0 }, WidthCase { 1.0, 2.0 }, WidthCase { 0.25, 0.5 } })
    {
        SCOPED_TRACE (c.normalised);
        const auto output = processWith (input, { { width, c.normalised } });
        EXPECT_NEAR (sideRms (output), c.factor * sideRms (input), 0.01 * sideRms (input));
        EXPECT_NEAR (midRms (output), midRms (input), 1e-4);
    }
}

TEST_P (HostProcessingTest, AutomatedListenPlaysTheRemovedLowSide)
{
    const auto input = toneWithSide (GetParam(), 40.0, 0.5, 0.3);
    const auto output = processWith (input, { { listen, 1.0 } });

    // Left carries what was taken out of the side, right its negation: nearly all of a 40 Hz side.
    EXPECT_LT (settledRms (output, 1.0, 1.0), 1e-6);
    EXPECT_NEAR (settledRms (output, 1.0, 0.0), sideRms (input), 0.03 * sideRms (input));

    const auto listeningOff = processWith (input, { { listen, 0.0 } });
    EXPECT_NEAR (midRms (listeningOff), midRms (input), 1e-4);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, HostProcessingTest, testing::Values (44100.0, 48000.0),
                          [] (const auto& info) { return std::to_string ((int) info.param) + "Hz"; });
