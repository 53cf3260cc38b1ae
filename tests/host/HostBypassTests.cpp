// The host's bypass switch: the wrapper's own parameter, automated through the process
// data as a host does.

#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace host;
using namespace Steinberg;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int blocksPerStretch = 47; // half a second: the width ramp is over well before its end

    bool sameSamples (const StereoBuffer& a, const StereoBuffer& b)
    {
        const auto bytes = sizeof (float) * (std::size_t) a.size();
        return a.size() == b.size() && std::memcmp (a.left.data(), b.left.data(), bytes) == 0
               && std::memcmp (a.right.data(), b.right.data(), bytes) == 0;
    }

    struct HostBypassTest : testing::Test
    {
        IPtr<IPluginFactory> factory = bassmergeModule().getFactory();
        PluginInstance plugin { *factory };
        AudioSession session { plugin, sampleRate, blockSize };
        ParameterChanges changes;

        /** Processes one block of fresh noise; the changes, if any, go with it and are cleared. */
        std::pair<StereoBuffer, StereoBuffer> processNoiseBlock (unsigned seed)
        {
            auto input = noise (blockSize, seed);
            StereoBuffer output (blockSize);
            EXPECT_EQ (session.process (input, output, changes.getParameterCount() > 0 ? &changes : nullptr), kResultTrue);
            changes.clear();
            return { std::move (input), std::move (output) };
        }
    };
} // namespace

TEST_F (HostBypassTest, BypassPassesAudioUnchangedAndSwitchingItOffProcessesAgain)
{
    Vst::ParameterInfo info {};
    ASSERT_EQ (plugin.controller().getParameterInfo (bypass, info), kResultOk);
    ASSERT_NE (info.flags & Vst::ParameterInfo::kIsBypass, 0);

    // Settings that change every sample of noise: width 0 % folds everything into mono.
    changes.add (plugin.parameterId (width), 0.0);
    changes.add (plugin.parameterId (freq), 1.0);
    changes.add (info.id, 1.0);

    for (unsigned block = 0; block < blocksPerStretch; ++block)
    {
        SCOPED_TRACE (testing::Message() << "bypassed block " << block);
        const auto [input, output] = processNoiseBlock (block);
        EXPECT_TRUE (sameSamples (output, input));
    }

    changes.add (info.id, 0.0);

    for (unsigned block = 0; block < blocksPerStretch; ++block)
    {
        SCOPED_TRACE (testing::Message() << "block " << block << " after bypass");
        const auto [input, output] = processNoiseBlock (block);
        EXPECT_FALSE (sameSamples (output, input));

        // Once the width has ramped down to 0 %, both channels carry the mid alone.
        if (block == blocksPerStretch - 1)
            EXPECT_EQ (output.left, output.right);
    }
}
