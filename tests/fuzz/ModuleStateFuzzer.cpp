// Feeds arbitrary streams to the built module's IComponent::setState, as a host restoring a
// damaged project does, then hands the same stream to the edit controller, saves, and runs
// one process call. Checked from the host's side, without knowing how restoring works:
// nothing crashes, reads out of bounds or hangs (the sanitizers and libFuzzer see to that);
// every parameter the controller shows is finite and a legal value; the audio stays finite;
// a stream without the state's magic leaves the processor's part of the state as it was;
// and the saved state restored into a fresh instance saves the same bytes and values.

#include "Vst3Module.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace host;
using namespace Steinberg;

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    constexpr int blockSize = 64;
    constexpr std::size_t stateHeaderSize = 8;
    const char stateMagic[] = { 'V', 'C', '2', '!' };
    const char privateDataMarker[] = "JUCEPrivateData";
    constexpr std::size_t markerSize = sizeof (privateDataMarker) - 1;
    constexpr std::size_t privateBlockOverhead = 8 + 8 + markerSize;

    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "module state fuzzer: %s\n", what);
        std::abort();
    }

    /** The processor's part of a state the module saved: everything in front of the private
        block that the wrapper appends (eight zero bytes, data, 64-bit size, marker).
    */
    Bytes processorPart (const Bytes& state)
    {
        if (state.size() < privateBlockOverhead
            || std::memcmp (state.data() + state.size() - markerSize, privateDataMarker, markerSize) != 0)
            fail ("a saved state does not end with the private block");

        std::uint64_t dataSize = 0;

        for (std::size_t i = 0; i < 8; ++i)
            dataSize |= (std::uint64_t) state[state.size() - markerSize - 8 + i] << (8 * i);

        if (dataSize > state.size() - privateBlockOverhead)
            fail ("a saved state's private block does not fit it");

        return { state.begin(), state.end() - (long) (privateBlockOverhead + dataSize) };
    }

    bool isWholeMultipleOf (double value, double step)
    {
        const auto steps = value / step;
        return std::abs (steps - std::round (steps)) < 1.0e-4;
    }

    /** The legal values as the host sees them: the crossover anywhere in 0 to 1, the slope one
        of three choices, the width in whole per cent of 0 to 200, listen and bypass switches.
    */
    const char* findIllegalValue (const std::vector<double>& values)
    {
        if (values.size() != numParameters)
            return "the controller lists another number of parameters";

        for (const auto value : values)
            if (! std::isfinite (value) || value < 0.0 || value > 1.0)
                return "a parameter outside 0 to 1";

        if (! isWholeMultipleOf (values[slope], 0.5))
            return "slope between its choices";

        if (! isWholeMultipleOf (values[width], 1.0 / 200.0))
            return "width not in whole per cent";

        if (values[listen] != 0.0 && values[listen] != 1.0)
            return "listen neither off nor on";

        if (values[bypass] != 0.0 && values[bypass] != 1.0)
            return "bypass neither off nor on";

        return nullptr;
    }

    bool startsWithMagic (const std::uint8_t* data, std::size_t size)
    {
        return size > stateHeaderSize && std::memcmp (data, stateMagic, sizeof (stateMagic)) == 0;
    }

    struct FuzzSession
    {
        IPtr<IPluginFactory> factory = bassmergeModule().getFactory();
        PluginInstance plugin { *factory };
        AudioSession audio { plugin, 48000.0, blockSize };
        StereoBuffer input = noise (blockSize, 1), output { blockSize };
        Bytes baseline;

        FuzzSession()
        {
            // A state away from the defaults, bypass on, so that a restore which quietly
            // resets something shows.
            ParameterChanges changes;
            changes.add (plugin.parameterId (freq), 0.3);
            changes.add (plugin.parameterId (slope), 1.0);
            changes.add (plugin.parameterId (width), 0.185);
            changes.add (plugin.parameterId (listen), 1.0);
            changes.add (plugin.parameterId (bypass), 1.0);

            if (audio.process (input, output, &changes) != kResultOk)
                fail ("the first process call failed");

            baseline = plugin.saveState();
        }
    };

    FuzzSession* session = nullptr;

    void processOneBlock()
    {
        if (session->audio.process (session->input, session->output) != kResultOk)
            fail ("a process call failed");

        for (const auto* channel : { &session->output.left, &session->output.right })
            for (const auto sample : *channel)
                if (! std::isfinite (sample))
                    fail ("the output holds a sample that is not finite");
    }

    void checkRoundTrip (const Bytes& saved, const std::vector<double>& values)
    {
        PluginInstance fresh (*session->factory);

        if (fresh.restoreState (saved) != kResultTrue)
            fail ("a fresh instance did not take a saved state");

        if (fresh.saveState() != saved)
            fail ("a saved state restored into a fresh instance saves other bytes");

        if (fresh.normalisedValues() != values)
            fail ("a saved state restored into a fresh instance shows other values");
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    session = new FuzzSession();

    // At exit the instance goes before the module is unloaded, as a host quits: the module's
    // own threads must not outlive its code. Registered after the module was opened, this
    // runs before the module's holder is destroyed.
    std::atexit ([] {
        delete session;
        closeBassmergeModule();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& plugin = session->plugin;

    // Every input starts from the same state, so that each run can be replayed alone.
    plugin.restoreState (session->baseline);
    const auto before = plugin.saveState();

    plugin.restoreState (Bytes (data, data + size));
    const auto after = plugin.saveState();
    const auto values = plugin.normalisedValues();

    if (const auto* problem = findIllegalValue (values))
        fail (problem);

    if (! startsWithMagic (data, size) && processorPart (after) != processorPart (before))
        fail ("a stream without the magic changed the processor's state");

    processOneBlock();
    checkRoundTrip (after, values);
    return 0;
}
