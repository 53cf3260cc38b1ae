// Feeds arbitrary bytes to setStateInformation and checks what the next save holds:
// nothing crashes or reads out of bounds (the sanitizers see to that), every parameter
// stays finite and inside its range, and a blob that restoring must reject changes
// nothing at all.

#include "StateBlobChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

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
            stateblob::setRaw (processor, "freq", 273.0f);
            stateblob::setRaw (processor, "slope", 2.0f);
            stateblob::setRaw (processor, "width", 37.0f);
            stateblob::setRaw (processor, "listen", 1.0f);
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
    processor.setStateInformation (session->baseline.getData(), (int) session->baseline.getSize());

    juce::MemoryBlock before;
    processor.getStateInformation (before);

    const auto sizeInBytes = (int) juce::jmin (size, (std::size_t) std::numeric_limits<int>::max());
    processor.setStateInformation (data, sizeInBytes);

    juce::MemoryBlock after;
    processor.getStateInformation (after);

    if (const auto* problem = stateblob::findParameterOutOfRange (processor))
        fail (problem);

    if (! stateblob::restoreAccepts (data, sizeInBytes) && after != before)
        fail ("a rejected blob changed the saved state");

    if (++runsSinceSweep == runsPerPoolSweep)
    {
        juce::StringPool::getGlobalPool().garbageCollect();
        runsSinceSweep = 0;
    }

    return 0;
}
