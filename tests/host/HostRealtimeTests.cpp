// The module's process call counted as a host makes it: the program exports its
// replaced allocation functions, so the module's malloc and new calls land in them too.

#if BASSMERGE_COUNT_ALLOCATIONS

 #include "AllocationCounter.h"
 #include "Vst3Module.h"

 #include <gtest/gtest.h>

 #include <algorithm>
 #include <optional>
 #include <tuple>

using namespace host;
using namespace Steinberg;

namespace
{
    struct CallCounts
    {
        std::size_t allocations = 0, frees = 0, bytes = 0;

        bool operator== (const CallCounts& other) const
        {
            return std::tie (allocations, frees, bytes) == std::tie (other.allocations, other.frees, other.bytes);
        }
    };

    std::ostream& operator<< (std::ostream& out, const CallCounts& c)
    {
        return out << c.allocations << " allocations, " << c.frees << " frees, " << c.bytes << " bytes";
    }

    // JUCE 7.0.5's wrapper copies the channel mapping of every input bus on each process
    // call (`const auto mapping = map[busIndex];` in ClientBufferMapperData::setUpInputChannels),
    // and each copy's table of channel indices, a std::vector<int>, is allocated and freed
    // again. For the one stereo input bus that is one allocation of two ints and one free.
    // From JUCE 7.0.6 the wrapper takes the mapping by reference, and a call allocates
    // nothing. The plug-in's own code allocating on any path would add to that on the calls
    // that take the path, so every call must come out at exactly this figure.
    constexpr int stereoChannels = 2;
    constexpr CallCounts wrapperCountsPerCall = moduleBuiltWithJuce705
                                                    ? CallCounts { 1, 1, stereoChannels * sizeof (int) }
                                                    : CallCounts { 0, 0, 0 };

    constexpr int maxBlockSize = 4096;
    constexpr double secondsPerCase = 0.125; // more than two crossover ramps
    constexpr double secondsBetweenChanges = 0.025; // changes land in the middle of running ramps

    struct HostRealtimeTest : testing::TestWithParam<double>
    {
        IPtr<IPluginFactory> factory = bassmergeModule().getFactory();
        PluginInstance plugin { *factory };
        AudioSession session { plugin, GetParam(), maxBlockSize };

        /** The first call whose counts differ from the expected ones, if any, and how many do. */
        struct Mismatches
        {
            int calls = 0;
            std::optional<CallCounts> first;
        };

        CallCounts countedProcess (const StereoBuffer& input, StereoBuffer& output, Vst::IParameterChanges* changes)
        {
            AllocationCounter counter;
            const auto result = session.process (input, output, changes);
            const CallCounts counts { counter.allocations(), counter.frees(), counter.bytes() };
            EXPECT_EQ (result, kResultTrue);
            return counts;
        }
    };
} // namespace

TEST (HostAllocationCounter, SeesTheModulesOwnAllocations)
{
    auto factory = bassmergeModule().getFactory();
    PluginInstance plugin { *factory };
    Vst::String128 text {};
    CallCounts counts;

    // Formatting a value builds strings inside the module; the host side allocates nothing here.
    {
        AllocationCounter counter;
        plugin.controller().getParamStringByValue (plugin.parameterId (freq), 0.5, text);
        counts = { counter.allocations(), counter.frees(), counter.bytes() };
    }

    EXPECT_EQ (toAscii (text), "120 Hz");
    EXPECT_GT (counts.allocations, 0u);
    EXPECT_GT (counts.frees, 0u);
    EXPECT_GT (counts.bytes, 0u);
}

TEST_P (HostRealtimeTest, EveryProcessCallAllocatesOnlyWhatTheWrapperCopies)
{
    const auto sampleRate = GetParam();
    const auto samplesPerCase = (int) (secondsPerCase * sampleRate);
    const auto samplesBetweenChanges = (int) (secondsBetweenChanges * sampleRate);

    for (const auto slopeValue : { 0.0, 0.5, 1.0 })
    {
        for (const auto listenValue : { 0.0, 1.0 })
        {
            for (const auto ramping : { false, true })
            {
                for (const auto blockSize : { 1, 15, 16, 17, 64, 512, maxBlockSize })
                {
                    SCOPED_TRACE (testing::Message() << "slope " << slopeValue << ", listen " << listenValue
                                                     << (ramping ? ", ramping" : ", steady") << ", block " << blockSize);

                    const auto input = noise (blockSize, (unsigned) blockSize);
                    StereoBuffer output (blockSize);
                    const auto numBlocks = std::max (4, samplesPerCase / blockSize);
                    const auto blocksBetweenChanges = std::max (1, samplesBetweenChanges / blockSize);
                    ParameterChanges changes;
                    Mismatches mismatches;

                    for (int block = 0; block < numBlocks; ++block)
                    {
                        // The changes are made before the counted call: only the process call is counted.
                        changes.clear();

                        if (block == 0)
                        {
                            changes.add (plugin.parameterId (slope), slopeValue);
                            changes.add (plugin.parameterId (listen), listenValue);
                        }

                        if (ramping && block % blocksBetweenChanges == 0)
                        {
                            const auto up = (block / blocksBetweenChanges) % 2 == 0;
                            changes.add (plugin.parameterId (freq), up ? 0.9 : 0.1, blockSize / 2);
                            changes.add (plugin.parameterId (width), up ? 0.95 : 0.05, blockSize / 2);
                        }

                        const auto counts = countedProcess (input, output, changes.getParameterCount() > 0 ? &changes : nullptr);

                        if (! (counts == wrapperCountsPerCall) && mismatches.calls++ == 0)
                            mismatches.first = counts;
                    }

                    EXPECT_EQ (mismatches.calls, 0) << "expected " << wrapperCountsPerCall << " per call, first differing call: "
                                                    << mismatches.first.value_or (CallCounts {});
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (SampleRates, HostRealtimeTest, testing::Values (44100.0, 96000.0),
                          [] (const auto& info) { return std::to_string ((int) info.param) + "Hz"; });

#endif
