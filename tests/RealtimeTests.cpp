/*
 * Checks that processBlock makes no heap allocation or free, by reading an AllocationCounter
 * around each call across sample rates, settings and block sizes. A first test shows that the
 * counter notices a real allocation, without which zero counts would mean nothing. Unless
 * BASSMERGE_COUNT_ALLOCATIONS is nonzero, none of these tests is compiled.
 */
#if BASSMERGE_COUNT_ALLOCATIONS

 #include "support/AllocationCounter.h"
 #include "support/ProcessorRig.h"

 #include <gtest/gtest.h>

 #include <vector>

namespace
{
    // Storing the data pointer here keeps the compiler from eliding the allocation.
    float* volatile escapedData = nullptr;

    struct Counts
    {
        std::size_t allocations = 0, frees = 0;
    };
} // namespace

TEST (Realtime, CounterSeesAnAllocationInItsScope)
{
    Counts counts;

    {
        AllocationCounter counter;
        {
            std::vector<float> samples (16);
            escapedData = samples.data();
        }
        // Read after the inner scope has destroyed the vector, so that its free is counted, and
        // while the counter still exists.
        counts = { counter.allocations(), counter.frees() };
    }

    escapedData = nullptr;
    EXPECT_GE (counts.allocations, 1u);
    EXPECT_GE (counts.frees, 1u);
}

TEST (Realtime, ProcessBlockNeitherAllocatesNorFrees)
{
    constexpr double secondsPerCase = 0.125;      // more than two crossover ramps
    constexpr double secondsBetweenChanges = 0.025; // changes land in the middle of running ramps
    const int blockSizes[] = { 1, 15, 16, 17, 64, 512, 4096 };

    for (const auto sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto samplesPerCase = (int) (secondsPerCase * sampleRate);
        const auto samplesBetweenChanges = (int) (secondsBetweenChanges * sampleRate);

        for (const auto slope : { 0.0f, 1.0f, 2.0f })
        {
            for (const auto listen : { 0.0f, 1.0f })
            {
                for (const auto blockSize : blockSizes)
                {
                    SCOPED_TRACE (juce::String (sampleRate) + " Hz, slope " + juce::String (slope) + ", listen " + juce::String (listen)
                                  + ", block " + juce::String (blockSize));

                    // A new rig for each combination keeps state from carrying over. Building and
                    // preparing it may allocate, as that lies outside the counter's scope.
                    rig::Rig r;
                    r.set ("slope", slope);
                    r.set ("listen", listen);
                    r.prepare (sampleRate);

                    const auto source = rig::noise (2, blockSize, blockSize);
                    juce::AudioBuffer<float> audio (2, blockSize);
                    const auto numBlocks = juce::jmax (4, samplesPerCase / blockSize);
                    // At 48000 Hz, 1200 samples in blocks of 512 give a change every 2 blocks.
                    // With 4096 the division gives 0, which jmax raises to 1 so that the modulo
                    // below stays valid.
                    const auto blocksBetweenChanges = juce::jmax (1, samplesBetweenChanges / blockSize);
                    Counts total;

                    for (int block = 0; block < numBlocks; ++block)
                    {
                        if (block % blocksBetweenChanges == 0)
                        {
                            const auto up = (block / blocksBetweenChanges) % 2 == 0;
                            r.set ("freq", up ? 420.0f : 60.0f);
                            r.set ("width", up ? 190.0f : 10.0f);
                        }

                        // Fresh input each block, so repeated widening cannot run away.
                        for (int ch = 0; ch < 2; ++ch)
                            audio.copyFrom (ch, 0, source, ch, 0, blockSize);

                        {
                            // The counter lives only around processBlock, so copying the input and
                            // setting parameters go uncounted.
                            AllocationCounter counter;
                            r.processor.processBlock (audio, r.midi);
                            total.allocations += counter.allocations();
                            total.frees += counter.frees();
                        }
                    }

                    EXPECT_EQ (total.allocations, 0u);
                    EXPECT_EQ (total.frees, 0u);
                    // Zero counts say little if the signal has blown up, so the meter must also
                    // end finite.
                    EXPECT_TRUE (std::isfinite (r.processor.meterOut.load()));
                }
            }
        }
    }
}

#endif
