/*
 * Runs the audio processor through a test rig, mostly block by block, and checks its output
 * samples, its two published meter readings and the smoothers, filters and energies that Inspector
 * exposes. Expected results come from an untouched copy of the input, a second rig fed in
 * parallel, a reference smoother or a formula. Order matters: a crossover stored before prepare is
 * the starting value, while one stored afterwards is approached over a ramp that begins with the
 * next processed block. The callback given to processInBlocks runs before the block whose index it
 * receives, so it can change parameters for that block or read what the previous one published.
 */
#include "processor/ExactlyEqual.h"
#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int rampSteps = 2400; // 0.05 s at 48 kHz
    // A ramp of 2400 samples is exactly five of these blocks, so a ramp that starts on a block
    // boundary also ends on one. Tests that index readings by block rely on this.
    constexpr int blockSize = 480;

    // Compared with output samples by exact equality, so its rounding has to agree with the
    // processor's own mid.
    float midOf (float l, float r) { return (l + r) * 0.5f; }

    /** Mono noise in both channels, identical sample for sample. */
    juce::AudioBuffer<float> monoNoise (int numSamples, juce::int64 seed)
    {
        // One channel is generated and read for both outputs, so left minus right is exactly zero
        // and not merely small.
        auto mono = rig::noise (1, numSamples, seed);
        return rig::makeBuffer (2, numSamples, [&] (int, int i) { return mono.getSample (0, i); });
    }

    /** Amplitude of the component at frequency in samples [start, end), by correlation
        with a sine and a cosine over whole periods.
    */
    double amplitudeAt (const std::vector<float>& signal, double frequency, int start, int end)
    {
        double sinSum = 0.0, cosSum = 0.0;

        for (int i = start; i < end; ++i)
        {
            // The phase counts from sample 0, not from start. The offset does not matter because
            // the sine and cosine sums are combined below.
            const auto phase = juce::MathConstants<double>::twoPi * frequency * i / sampleRate;
            sinSum += signal[(size_t) i] * std::sin (phase);
            cosSum += signal[(size_t) i] * std::cos (phase);
        }

        // Over N samples of whole periods, a tone of amplitude A and phase p gives sums of N * A /
        // 2 times cos p and sin p. Their root sum of squares is N * A / 2, so the factor 2 / N
        // returns A for any phase. A range with a broken period would leave an error, and end must
        // lie above start.
        return 2.0 * std::sqrt (sinSum * sinSum + cosSum * cosSum) / (end - start);
    }

    /** The two-pole Butterworth high-pass magnitude, cascaded stages times. */
    double highPassMagnitude (double frequency, double cutoff, int stages)
    {
        const auto q = 1.0 / std::sqrt (2.0);
        const auto ratio = frequency / cutoff;
        // With this q the denominator reduces to sqrt (1 + ratio^4). For 80 Hz against a 400 Hz
        // cutoff the ratio is 0.2, giving 0.04 / sqrt (1.0016), about 0.03997.
        const auto onePole = ratio * ratio / std::sqrt (std::pow (1.0 - ratio * ratio, 2.0) + std::pow (ratio / q, 2.0));
        // Magnitudes of cascaded stages multiply: 0.03997 for one stage becomes about 0.0016 for
        // two and 2.6e-6 for four.
        return std::pow (onePole, stages);
    }
} // namespace

//==============================================================================
TEST (SignalPath, IdenticalChannelsPassUnchangedAndReadMono)
{
    rig::Rig r;
    r.set ("slope", 2.0f);
    r.set ("width", 200.0f);
    r.prepare (sampleRate);

    // Sixteen blocks cover all phases: four before the change, five of ramping (4 to 8) and seven
    // on the new values.
    const auto input = monoNoise (16 * blockSize, 11);
    auto output = input;

    // The crossover and width ramp while the audio runs.
    r.processInBlocks (output, blockSize, [&] (int block)
    {
        if (block == 4)
        {
            r.set ("freq", 400.0f);
            r.set ("width", 0.0f);
        }
    });

    // No tolerance: with a side of exactly zero, neither filter state nor width gain may alter a
    // single bit of the mono signal.
    EXPECT_TRUE (rig::sameSamples (output, input));
    EXPECT_EQ (r.processor.meterIn.load(), 0.0f);
    EXPECT_EQ (r.processor.meterOut.load(), 0.0f);
}

TEST (SignalPath, OppositeChannelsInTheLowBandReadTowardsTwoHundred)
{
    constexpr double lowTone = 40.0, highTone = 5000.0;

    rig::Rig r;
    r.prepare (sampleRate);

    // Anti-phase under the crossover, mono far above it.
    auto audio = rig::makeBuffer (2, (int) sampleRate, [&] (int ch, int i)
    {
        const auto low = 0.5f * rig::sine (lowTone, sampleRate, i);
        const auto high = 0.25f * rig::sine (highTone, sampleRate, i);
        return (ch == 0 ? low : -low) + high;
    });

    // No valid reading is negative, so the check below also fails if the callback never reaches
    // block 1.
    float firstReading = -1.0f;
    r.processInBlocks (audio, blockSize, [&] (int block)
    {
        // Taken before block 1 runs, so this is the reading published by block 0.
        if (block == 1)
            firstReading = r.processor.meterIn.load();
    });

    // A reading of 100 means equal mid and side energy. One block is 10 ms, only 0.4 of a period
    // of the low tone, yet side must already dominate.
    EXPECT_GT (firstReading, 100.0f);
    // Shows that the high tone stays out of the measurement. At half the low tone's amplitude it
    // has a quarter of its energy, so counting it in full would give 200 * 1 / (1 + 0.25) = 160.
    EXPECT_GT (r.processor.meterIn.load(), 199.9f);
    EXPECT_LE (r.processor.meterIn.load(), 200.0f);
}

TEST (SignalPath, ZeroWidthLeavesOnlyMidOnceTheRampIsOver)
{
    constexpr double midTone = 60.0, sideTone = 120.0; // the side tone sits at the crossover
    constexpr int settleSamples = (int) sampleRate;
    constexpr int afterSamples = 3 * (int) sampleRate;

    rig::Rig r;
    r.prepare (sampleRate);

    // Captured by reference below, so the second buffer continues the random sequence and gets
    // different noise from the first.
    juce::Random random (5);
    auto stereoWithLowMid = [&] (int numSamples)
    {
        return rig::makeBuffer (2, numSamples, [&] (int ch, int i)
        {
            // The index restarts at 0 for each buffer, but the 48000 settling samples hold 60 and
            // 120 whole periods, so both tones carry on without a jump.
            const auto mid = 0.3f * rig::sine (midTone, sampleRate, i);
            const auto side = 0.3f * rig::sine (sideTone, sampleRate, i);
            // The noise is drawn separately for each channel and sample, within 0.025 either way,
            // so it adds to both mid and side.
            return (ch == 0 ? mid + side : mid - side) + 0.05f * (random.nextFloat() - 0.5f);
        });
    };

    auto settle = stereoWithLowMid (settleSamples);
    r.processInBlocks (settle, blockSize);
    const auto meterOutBefore = r.processor.meterOut.load();
    // The later drop proves something only if the output meter showed clear width beforehand.
    ASSERT_GT (meterOutBefore, 5.0f);

    r.set ("width", 0.0f);
    const auto input = stereoWithLowMid (afterSamples);
    auto output = input;
    std::vector<float> meterOutAfterBlock;
    r.processInBlocks (output, blockSize, [&] (int block)
    {
        // The callback for block 0 still sees the reading from the settling run, so it is skipped.
        // With the last reading appended after the loop, entry k is the reading after block k.
        if (block > 0)
            meterOutAfterBlock.push_back (r.processor.meterOut.load());
    });
    meterOutAfterBlock.push_back (r.processor.meterOut.load());

    // Still some side while the ramp runs, none after it.
    EXPECT_NE (output.getSample (0, 0), output.getSample (1, 0));

    int samplesNotMid = 0;
    for (int i = rampSteps; i < afterSamples; ++i)
    {
        const auto mid = midOf (input.getSample (0, i), input.getSample (1, i));
        // Mismatches are counted, so a broken signal path fails with one number instead of a
        // message for each of many thousand samples.
        samplesNotMid += (exactlyEqual (output.getSample (0, i), mid) && exactlyEqual (output.getSample (1, i), mid)) ? 0 : 1;
    }
    EXPECT_EQ (samplesNotMid, 0);

    // 2400 / 480 - 1 = 4, the index of the last block in which the width still moves.
    const auto lastRampBlock = rampSteps / blockSize - 1;
    EXPECT_LT (meterOutAfterBlock.back(), 0.5f);
    EXPECT_LT (meterOutAfterBlock.back(), meterOutAfterBlock[(size_t) lastRampBlock] * 0.1f);
    // The input keeps its side throughout, so its meter must stay up while the output meter falls.
    EXPECT_GT (r.processor.meterIn.load(), 5.0f);
}

// Both rigs get the same warm-up, settings and side signal. They differ only in the added mono
// noise, so a difference between their outputs can come only from mid leaking into the listening
// signal.
TEST (SignalPath, ListeningGivesTheNegatedRemovedSideAndNoMid)
{
    constexpr double sideTone = 70.0;
    constexpr int numSamples = 8 * blockSize;
    constexpr float midTolerance = 1.0e-6f;

    // Side content alone, and the same side with loud mono content on top.
    auto sideOnly = rig::makeBuffer (2, numSamples, [&] (int ch, int i)
    {
        const auto s = 0.3f * rig::sine (sideTone, sampleRate, i);
        return ch == 0 ? s : -s;
    });
    const auto mono = monoNoise (numSamples, 21);
    auto withMid = rig::makeBuffer (2, numSamples, [&] (int ch, int i)
    {
        return sideOnly.getSample (ch, i) + mono.getSample (ch, i);
    });

    rig::Rig withMidRig, sideOnlyRig;
    for (auto* r : { &withMidRig, &sideOnlyRig })
    {
        r->prepare (sampleRate);
        // Runs before listening is switched on, so that the output measurement has collected side
        // energy to hold.
        auto warmUp = rig::noise (2, 4 * blockSize, 2);
        r->processInBlocks (warmUp, blockSize);
        r->set ("listen", 1.0f);
    }

    const auto heldSideOut = Inspector::energySideOut (withMidRig.processor);
    // With nothing held, the standstill check at the end would compare zero with zero.
    ASSERT_GT (heldSideOut, 0.0);

    withMidRig.processInBlocks (withMid, blockSize);
    sideOnlyRig.processInBlocks (sideOnly, blockSize);

    int notNegated = 0;
    float largestMidDifference = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        notNegated += exactlyEqual (withMid.getSample (1, i), -withMid.getSample (0, i)) ? 0 : 1;
        // Adding the mono noise changes how the samples round before the side is formed, so this
        // comparison needs a tolerance while the negation check does not.
        largestMidDifference = juce::jmax (largestMidDifference,
                                           std::abs (withMid.getSample (0, i) - sideOnly.getSample (0, i)));
    }

    EXPECT_EQ (notNegated, 0);
    EXPECT_LT (largestMidDifference, midTolerance);
    // Silence would pass both checks above, so the output must also be clearly audible.
    EXPECT_GT (withMid.getMagnitude (0, 0, numSamples), 0.1f);

    // The output measurement stands still while listening, and its reading is still published.
    auto& p = withMidRig.processor;
    EXPECT_EQ (Inspector::energySideOut (p), heldSideOut);
    const auto midNow = Inspector::energyMid (p);
    // The reading combines the mid energy as it stands now with the side energy held since the
    // warm-up, so it can still move although the held value does not.
    EXPECT_FLOAT_EQ (p.meterOut.load(), (float) (200.0 * heldSideOut / (midNow + heldSideOut)));
}

TEST (SignalPath, WidthRampRunsOnWhileListening)
{
    rig::Rig r;
    r.prepare (sampleRate);

    r.set ("width", 0.0f);
    r.set ("listen", 1.0f);
    // Exactly one ramp's length. If the ramp paused while listening, it would still have steps
    // left in the block checked below and leave side in it.
    auto listened = rig::noise (2, rampSteps, 25);
    r.processInBlocks (listened, blockSize);

    // The ramp was used up while listening: the first block heard afterwards is mid only.
    r.set ("listen", 0.0f);
    const auto input = rig::noise (2, blockSize, 26);
    auto audio = input;
    r.process (audio);

    for (int i = 0; i < blockSize; ++i)
    {
        const auto mid = midOf (input.getSample (0, i), input.getSample (1, i));
        ASSERT_EQ (audio.getSample (0, i), mid) << i;
        ASSERT_EQ (audio.getSample (1, i), mid) << i;
    }
}

// What normal mode removes, listening plays, so the two outputs sum to the input. That needs equal
// filter histories, hence the same input, slope and crossover moves in both rigs.
TEST (SignalPath, NormalAndListenOutputsAddUpToTheInput)
{
    constexpr int numSamples = 20 * blockSize;
    constexpr float tolerance = 1.0e-5f;

    for (const auto slope : { 0.0f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (slope);
        const auto input = rig::noise (2, numSamples, 31);
        auto normal = input, listened = input;

        rig::Rig normalRig, listenRig;
        for (auto* r : { &normalRig, &listenRig })
        {
            r->set ("slope", slope);
            r->prepare (sampleRate);
        }
        listenRig.set ("listen", 1.0f);

        // Each ramp lasts five blocks, 3 to 7 and 12 to 16, so the sum is checked during both
        // ramps and on settled stretches before, between and after them.
        auto moveCrossover = [] (rig::Rig& r, int block)
        {
            if (block == 3)
                r.set ("freq", 350.0f);
            if (block == 12)
                r.set ("freq", 45.0f);
        };

        normalRig.processInBlocks (normal, blockSize, [&] (int block) { moveCrossover (normalRig, block); });
        listenRig.processInBlocks (listened, blockSize, [&] (int block) { moveCrossover (listenRig, block); });

        float largestError = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                largestError = juce::jmax (largestError,
                                           std::abs (normal.getSample (ch, i) + listened.getSample (ch, i) - input.getSample (ch, i)));

        EXPECT_LT (largestError, tolerance);
    }
}

TEST (SignalPath, SideBelowTheCrossoverFollowsTheHighPassResponse)
{
    struct Case
    {
        // The slope parameter selects the number of cascaded two-pole stages; 0, 1 and 2 stand for
        // 1, 2 and 4 stages.
        float slope;
        int stages;
    };

    const Case cases[] = { { 0.0f, 1 }, { 1.0f, 2 }, { 2.0f, 4 } };

    constexpr float crossover = 400.0f;
    constexpr double tone = 80.0;                       // 600 samples a period
    constexpr int numSamples = (int) sampleRate;        // long enough for steady state
    constexpr int measureFrom = numSamples - 12000;     // the last 20 whole periods
    constexpr float amplitude = 0.5f;
    constexpr double relativeTolerance = 0.005; // the digital filter's frequency warping stays well inside

    // Each case must pass less than a tenth of the previous gain. Starting from 1, the expected
    // gains of about 0.04, 0.0016 and 2.6e-6 all clear that.
    double previousGain = 1.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stages);

        rig::Rig r;
        r.set ("freq", crossover);
        r.set ("slope", c.slope);
        r.prepare (sampleRate);

        auto audio = rig::makeBuffer (2, numSamples, [&] (int ch, int i)
        {
            const auto s = amplitude * rig::sine (tone, sampleRate, i);
            return ch == 0 ? s : -s;
        });
        r.processInBlocks (audio, blockSize);

        std::vector<float> side;
        for (int i = 0; i < numSamples; ++i)
            side.push_back ((audio.getSample (0, i) - audio.getSample (1, i)) * 0.5f);

        const auto gain = amplitudeAt (side, tone, measureFrom, numSamples) / amplitude;
        // The cutoff is read back from the parameter, so the formula uses the value it actually
        // holds.
        const auto expected = highPassMagnitude (tone, r.raw ("freq"), c.stages);

        // The error is relative because the gains span four orders of magnitude; an absolute 0.005
        // would accept any tiny gain in the four-stage case.
        EXPECT_NEAR (gain / expected, 1.0, relativeTolerance) << "gain " << gain << ", expected " << expected;
        EXPECT_LT (gain, previousGain * 0.1);
        previousGain = gain;
    }
}

//==============================================================================
TEST (SignalPath, FewerThanTwoChannelsLeaveEverythingAlone)
{
    rig::Rig r;
    r.prepare (sampleRate);
    auto warmUp = rig::noise (2, blockSize, 41);
    // One block uses 480 of the 2400 ramp steps and leaves the crossover smoother halfway, so one
    // more step or a new target would show.
    r.set ("freq", 300.0f);
    r.process (warmUp);

    auto& p = r.processor;
    // These are copies of the smoothers, not references, so they keep the state from before the
    // calls under test.
    const auto freqBefore = Inspector::freqSmoothed (p);
    const auto widthBefore = Inspector::widthSmoothed (p);
    const auto energiesBefore = std::vector<double> { Inspector::energyMid (p),
                                                      Inspector::energySideIn (p),
                                                      Inspector::energySideOut (p) };
    ASSERT_TRUE (freqBefore.isSmoothing());

    // New targets are waiting, and the markers in the meters would be overwritten by any
    // publishing, so an early return must come before both.
    r.set ("freq", 450.0f);
    r.set ("width", 50.0f);
    p.meterIn = 12.0f;
    p.meterOut = 34.0f;

    for (const auto channels : { 0, 1 })
    {
        SCOPED_TRACE (channels);
        const auto input = rig::noise (channels, blockSize, 42);
        auto audio = input;
        r.process (audio);

        EXPECT_TRUE (rig::sameSamples (audio, input));
        EXPECT_EQ (p.meterIn.load(), 12.0f);
        EXPECT_EQ (p.meterOut.load(), 34.0f);

        const auto& freq = Inspector::freqSmoothed (p);
        EXPECT_EQ (freq.getCurrentValue(), freqBefore.getCurrentValue());
        EXPECT_EQ (freq.getTargetValue(), freqBefore.getTargetValue());
        EXPECT_EQ (rig::remainingSteps (freq), rig::remainingSteps (freqBefore));
        EXPECT_EQ (Inspector::widthSmoothed (p).getTargetValue(), widthBefore.getTargetValue());

        EXPECT_EQ ((std::vector<double> { Inspector::energyMid (p), Inspector::energySideIn (p), Inspector::energySideOut (p) }),
                   energiesBefore);
    }
}

TEST (SignalPath, ZeroSampleBlockRetargetsAndPublishesButStepsNothing)
{
    rig::Rig r;
    r.prepare (sampleRate);
    auto warmUp = rig::noise (2, 4 * blockSize, 51);
    r.processInBlocks (warmUp, blockSize);

    auto& p = r.processor;
    // Energies with round readings: side 1 against mid 3 reads 50 %, side 0.75 reads 40 %.
    Inspector::energyMid (p) = 3.0;
    Inspector::energySideIn (p) = 1.0;
    Inspector::energySideOut (p) = 0.75;

    const auto freqBefore = Inspector::freqSmoothed (p);
    const auto widthBefore = Inspector::widthSmoothed (p);
    const auto filtersBefore = [&]
    {
        std::vector<Filter> copies;
        // The pointers lead to the live filters, so their contents are copied to preserve the
        // state before the call.
        for (auto* f : Inspector::allFilters (p))
            copies.push_back (*f);
        return copies;
    }();
    const auto energyMid = Inspector::energyMid (p);
    const auto energySideIn = Inspector::energySideIn (p);
    const auto energySideOut = Inspector::energySideOut (p);

    r.set ("freq", 450.0f);
    // Outside the range of readings, so a meter that is not published keeps a visible marker.
    p.meterIn = -1.0f;
    p.meterOut = -1.0f;

    // Two channels but no samples: the channel count is sufficient, so this is not the untouched
    // case of the previous test.
    juce::AudioBuffer<float> empty (2, 0);
    r.process (empty);

    // 200 * 1 / (3 + 1) = 50 and 200 * 0.75 / (3 + 0.75) = 40.
    EXPECT_FLOAT_EQ (p.meterIn.load(), 50.0f);
    EXPECT_FLOAT_EQ (p.meterOut.load(), 40.0f);
    EXPECT_EQ (Inspector::energyMid (p), energyMid);
    EXPECT_EQ (Inspector::energySideIn (p), energySideIn);
    EXPECT_EQ (Inspector::energySideOut (p), energySideOut);

    const auto& freq = Inspector::freqSmoothed (p);
    EXPECT_EQ (freq.getTargetValue(), r.raw ("freq"));
    EXPECT_EQ (freq.getCurrentValue(), freqBefore.getCurrentValue());
    // The new target starts a full ramp and no step of it is used.
    EXPECT_EQ (rig::remainingSteps (freq), rampSteps);
    EXPECT_EQ (Inspector::widthSmoothed (p).getCurrentValue(), widthBefore.getCurrentValue());

    const auto filters = Inspector::allFilters (p);
    for (size_t k = 0; k < filters.size(); ++k)
        rig::expectSameFilter (*filters[k], filtersBefore[k]);
}

TEST (SignalPath, ChannelsAfterTheSecondAndMidiAreNeverTouched)
{
    constexpr int numSamples = 6 * blockSize;

    const auto stereo = rig::noise (2, numSamples, 61);
    // Any read of the third channel would spread the not-a-number into the first two.
    auto threeChannels = rig::makeBuffer (3, numSamples, [&] (int ch, int i)
    {
        return ch < 2 ? stereo.getSample (ch, i) : std::numeric_limits<float>::quiet_NaN();
    });
    const auto thirdBefore = threeChannels;
    auto twoChannels = stereo;

    rig::Rig three, two;
    for (auto* r : { &three, &two })
    {
        r->prepare (sampleRate);
        r->set ("width", 170.0f);
    }
    three.midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);

    three.processInBlocks (threeChannels, blockSize);
    two.processInBlocks (twoChannels, blockSize);

    for (int i = 0; i < numSamples; ++i)
        ASSERT_TRUE (std::isnan (threeChannels.getSample (2, i))) << i;
    // These samples are all not-a-number, which == never finds equal to itself, so the check needs
    // a sameSamples that accepts identical ones.
    EXPECT_TRUE (rig::sameSamples (threeChannels, 2, thirdBefore, 2));

    // The two-channel rig serves as the reference: an extra channel may not change the first two.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_TRUE (rig::sameSamples (threeChannels, ch, twoChannels, ch)) << ch;

    EXPECT_EQ (three.processor.meterIn.load(), two.processor.meterIn.load());
    EXPECT_EQ (three.processor.meterOut.load(), two.processor.meterOut.load());

    // Stops the test if the buffer is empty, since begin could not be dereferenced then.
    ASSERT_EQ (three.midi.getNumEvents(), 1);
    const auto event = *three.midi.begin();
    EXPECT_EQ (event.samplePosition, 3);
    EXPECT_TRUE (event.getMessage().isNoteOn());
}

TEST (SignalPath, ListeningStartsStrictlyAboveHalf)
{
    struct Case
    {
        float rawListen;
        bool listening;
    };

    // The two middle cases are neighbouring floats, which pins the comparison to strictly greater
    // than 0.5.
    const Case cases[] = {
        { 0.0f, false },
        { 0.5f, false },
        { std::nextafter (0.5f, 1.0f), true },
        { 1.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rawListen);
        rig::Rig r;
        r.prepare (sampleRate);
        r.storeRawValue ("listen", c.rawListen);

        // Mono input: passed through when not listening, nothing to hear when listening.
        const auto input = monoNoise (blockSize, 71);
        auto audio = input;
        r.process (audio);

        if (c.listening)
            EXPECT_EQ (audio.getMagnitude (0, blockSize), 0.0f);
        else
            EXPECT_TRUE (rig::sameSamples (audio, input));
    }
}

//==============================================================================
TEST (SignalPath, CrossoverTargetWithinFloatEpsilonKeepsTheRampGoing)
{
    constexpr float start = 100.0f, target = 200.0f;
    constexpr float epsilon = std::numeric_limits<float>::epsilon();
    constexpr int block = 64;

    struct Case
    {
        const char* description;
        float secondTarget;
        bool restarts;
    };

    // Floats near 200 are about 1.5e-5 apart, while epsilon relative to 200 is about 2.4e-5. One
    // float step therefore counts as the same target, and four epsilons, about 9.5e-5, do not.
    const Case cases[] = {
        { "same target", target, false },
        { "one step of float above", std::nextafter (target, 1000.0f), false },
        { "one step of float below", std::nextafter (target, 0.0f), false },
        { "four epsilons above", target * (1.0f + 4.0f * epsilon), true },
        { "a tenth of a hertz above", target + 0.1f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        rig::Rig r;
        r.storeRawValue ("freq", start);
        r.prepare (sampleRate);

        auto audio = rig::noise (2, block, 81);
        r.storeRawValue ("freq", target);
        r.process (audio);
        r.storeRawValue ("freq", c.secondTarget);
        r.process (audio);

        const auto& freq = Inspector::freqSmoothed (r.processor);
        // A restart at the second block leaves 2400 - 64 = 2336 steps; an undisturbed ramp has
        // 2400 - 128 = 2272 left.
        EXPECT_EQ (rig::remainingSteps (freq), c.restarts ? rampSteps - block : rampSteps - 2 * block);
        // A target within the tolerance is not adopted; the smoother keeps the first one.
        EXPECT_EQ (freq.getTargetValue(), c.restarts ? c.secondTarget : target);
    }
}

TEST (SignalPath, CutoffFollowsTheRampOnEverySixteenthSample)
{
    constexpr int block = 64;
    constexpr float start = 100.0f, target = 400.0f;

    struct Case
    {
        int rampLength; // the last step falls in the second block, at rampLength - 1 - block
        float cutoffAfterSecondBlock (const std::vector<float>& ramp) const
        {
            const auto lastStep = rampLength - 1 - block;
            // Rounds down to the last update point. Step 37 gives 37 - 5 = 32, so the cutoff stays
            // at ramp[96], short of the target; step 48 is an update point itself and reaches it.
            const auto lastUpdate = lastStep - lastStep % BassmergeProcessor::cutoffUpdateInterval;
            return ramp[(size_t) (block + lastUpdate)];
        }
    };

    // Last steps on sample 37 and on sample 48 of the second block.
    const Case cases[] = { { block + 38 }, { block + 49 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rampLength);

        // floor (0.05 s * rate) is rampLength with half a step to spare.
        const auto rate = (c.rampLength + 0.5) / 0.05;

        rig::Rig r;
        r.storeRawValue ("freq", start);
        r.prepare (rate);
        ASSERT_EQ (rig::rampLength (Inspector::freqSmoothed (r.processor)), c.rampLength);

        // The values the smoother steps through, sample by sample.
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> reference (start);
        // reset sets the ramp length and jumps to the current target, so the new target has to be
        // set after it.
        reference.reset (rate, 0.05);
        reference.setTargetValue (target);
        std::vector<float> ramp;
        // getNextValue steps before it returns, so ramp[0] is the value after the first step, not
        // the start value.
        for (int i = 0; i < c.rampLength; ++i)
            ramp.push_back (reference.getNextValue());
        ASSERT_EQ (ramp.back(), target);

        auto expectCutoffs = [&] (float expected)
        {
            for (auto* f : Inspector::allFilters (r.processor))
                EXPECT_EQ (f->getCutoffFrequency(), expected);
        };

        r.storeRawValue ("freq", target);
        auto audio = rig::noise (2, block, 91);

        r.process (audio);
        // Sample 48 is the last update point in a block of 64.
        expectCutoffs (ramp[48]);

        r.process (audio);
        EXPECT_FALSE (Inspector::freqSmoothed (r.processor).isSmoothing());
        expectCutoffs (c.cutoffAfterSecondBlock (ramp));

        // Its single sample is an update point, so the filters take the final value although the
        // smoother has already stopped.
        juce::AudioBuffer<float> oneSample (2, 1);
        oneSample.clear();
        r.process (oneSample);
        expectCutoffs (target);
    }
}

//==============================================================================
TEST (WidthPercent, ReadingsFromEnergies)
{
    struct Case
    {
        double mid, side;
        float reading;
    };

    // The reading is 200 * side / (mid + side), so 3 and 1 give 50. Silence and a not-a-number in
    // either energy read 0 and never reach the meter.
    const Case cases[] = {
        { 0.0, 0.0, 0.0f },
        { 0.0, 1.0e-12, 0.0f },   // exactly at the silence threshold
        { 1.0e-12, 0.0, 0.0f },
        { 0.0, 2.0e-12, 200.0f }, // just above it
        { std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0f },
        { 1.0, std::numeric_limits<double>::quiet_NaN(), 0.0f },
        { 1.0, 1.0, 100.0f },
        { 0.0, 0.25, 200.0f },
        { 0.25, 0.0, 0.0f },
        { 3.0, 1.0, 50.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mid) + ", " + juce::String (c.side));
        EXPECT_EQ (BassmergeProcessor::widthPercent (c.mid, c.side), c.reading);
    }
}
