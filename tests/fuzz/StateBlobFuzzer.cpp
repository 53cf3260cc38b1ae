// Feeds arbitrary bytes to setStateInformation and checks what follows: nothing crashes,
// reads out of bounds or is undefined (the sanitizers see to that), every parameter stays
// finite and inside its range, a blob that cannot hold a state changes nothing, and what
// is saved next restores into a fresh processor that saves the same bytes again.

#include "StateBlobChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
    struct FuzzSession
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        BassmergeProcessor processor;
        juce::MemoryBlock baseline;

        FuzzSession()
        {
            // A state other than the defaults, so that a restore that quietly resets
            // something shows in the comparison.
            rig::setPlainValue (processor, "freq", 273.0f);
            rig::setPlainValue (processor, "slope", 2.0f);
            rig::setPlainValue (processor, "width", 37.0f);
            rig::setPlainValue (processor, "listen", 1.0f);
            processor.getStateInformation (baseline);
        }
    };

    FuzzSession* session = nullptr;

    // Every new attribute or element name read from a blob becomes a pooled identifier.
    // The framework's pool sweeps its unused strings in time quadratic in their number
    // (every 30 s), which the fuzzer's millions of names turn into a minutes-long stall;
    // sweeping often keeps each sweep short.
    constexpr int runsPerPoolSweep = 1000;
    int runsSinceSweep = 0;

    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "state fuzzer: %s\n", what);
        std::abort();
    }

    juce::MemoryBlock save (BassmergeProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void restore (BassmergeProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    bool haveSameValues (const BassmergeProcessor& a, const BassmergeProcessor& b)
    {
        for (const auto* id : { "freq", "slope", "width", "listen" })
            if (a.parameters.getRawParameterValue (id)->load() != b.parameters.getRawParameterValue (id)->load())
                return false;

        return true;
    }

    /** What is saved after any restore is a state: a fresh processor takes it, holds the
        same values and saves the same bytes.
    */
    void checkSavedStateRoundTrips (BassmergeProcessor& processor, const juce::MemoryBlock& saved)
    {
        BassmergeProcessor fresh;
        restore (fresh, saved);

        if (! haveSameValues (fresh, processor))
            fail ("a saved state restored into a fresh processor gives other values");

        if (save (fresh) != saved)
            fail ("a saved state restored into a fresh processor saves other bytes");
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    session = new FuzzSession(); // lives until exit: the framework's singletons outlive the runs
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = session->processor;

    // Every input starts from the same state, so that each run can be replayed alone.
    restore (processor, session->baseline);
    const auto before = save (processor);

    const auto sizeInBytes = (int) std::min (size, (std::size_t) std::numeric_limits<int>::max());
    processor.setStateInformation (data, sizeInBytes);
    const auto after = save (processor);

    if (const auto* problem = stateblob::findParameterOutOfRange (processor))
        fail (problem);

    if (! stateblob::mayHoldAState (data, (std::size_t) sizeInBytes) && after != before)
        fail ("a blob that cannot hold a state changed the saved state");

    checkSavedStateRoundTrips (processor, after);

    if (++runsSinceSweep == runsPerPoolSweep)
    {
        juce::StringPool::getGlobalPool().garbageCollect();
        runsSinceSweep = 0;
    }

    return 0;
}
