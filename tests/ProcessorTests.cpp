/*
 * Checks what a host sees of BassmergeProcessor before and around playback: its fixed answers, its
 * bus rules, and what prepareToPlay and releaseResources reset or keep. The early tests query a
 * processor that is never prepared. The Preparation tests drive a rig::Rig and first leave it in
 * the middle of its ramps, so that anything carried over would show. Internal state is read
 * through Inspector, and expected filters come from rig::freshFilter.
 */
#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

//==============================================================================
TEST (Processor, FixedAnswersBeforePreparation)
{
    BassmergeProcessor processor;

    EXPECT_EQ (processor.getName(), "Bassmerge");
    EXPECT_EQ (processor.meterIn.load(), 0.0f);
    EXPECT_EQ (processor.meterOut.load(), 0.0f);
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
}

TEST (Processor, ProgramCallsChangeNothing)
{
    BassmergeProcessor processor;

    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getProgramName (5), "");
}

TEST (Processor, OneStereoBusEachWay)
{
    BassmergeProcessor processor;

    for (const auto isInput : { true, false })
    {
        SCOPED_TRACE (isInput ? "input" : "output");
        // This has to be an ASSERT: getBus returns null when there is no such bus, and the pointer
        // is dereferenced below.
        ASSERT_EQ (processor.getBusCount (isInput), 1);

        const auto* bus = processor.getBus (isInput, 0);
        EXPECT_EQ (bus->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (bus->isEnabledByDefault());
        EXPECT_TRUE (bus->isEnabled());
    }

    EXPECT_FALSE (processor.canAddBus (true));
    EXPECT_FALSE (processor.canRemoveBus (false));
}

TEST (Processor, AcceptsOnlyStereoInAndStereoOut)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* description;
        // An empty array means the layout has no bus in that direction, while a bus holding
        // disabled() exists but has no channels. Both must be refused.
        juce::Array<Set> inputs, outputs;
        bool supported;
    };

    // Only the first row is supported. The discreteChannels (2) rows carry as many channels as
    // stereo, so a check of the channel count alone would wrongly accept them.
    const Case cases[] = {
        { "stereo to stereo", { Set::stereo() }, { Set::stereo() }, true },
        { "mono to stereo", { Set::mono() }, { Set::stereo() }, false },
        { "stereo to mono", { Set::stereo() }, { Set::mono() }, false },
        { "mono to mono", { Set::mono() }, { Set::mono() }, false },
        { "disabled input", { Set::disabled() }, { Set::stereo() }, false },
        { "disabled output", { Set::stereo() }, { Set::disabled() }, false },
        { "no input bus", {}, { Set::stereo() }, false },
        { "no output bus", { Set::stereo() }, {}, false },
        { "two discrete channels in", { Set::discreteChannels (2) }, { Set::stereo() }, false },
        { "two discrete channels out", { Set::stereo() }, { Set::discreteChannels (2) }, false },
        { "LCR", { Set::createLCR() }, { Set::createLCR() }, false },
        { "quadraphonic", { Set::quadraphonic() }, { Set::quadraphonic() }, false },
        { "5.1 out", { Set::stereo() }, { Set::create5point1() }, false },
        { "7.1 in", { Set::create7point1() }, { Set::stereo() }, false },
    };

    BassmergeProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.inputs;
        layout.outputBuses = c.outputs;

        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported);
    }
}

//==============================================================================
namespace
{
    /** Leaves the processor mid-stream: filters and energies filled, both ramps running. */
    void runWithRampsInProgress (rig::Rig& r)
    {
        auto audio = rig::noise (2, 1024, 3);
        r.processInBlocks (audio, 256);

        r.set ("freq", 450.0f);
        r.set ("width", 20.0f);
        // 256 samples are far fewer than the 2205 steps a ramp takes at 44100 Hz, so both ramps
        // are still under way when this block ends.
        audio = rig::noise (2, 256, 4);
        r.process (audio);

        // Without these the tests below could pass on an idle processor. A failed ASSERT returns
        // from this helper only; its caller carries on.
        ASSERT_TRUE (Inspector::freqSmoothed (r.processor).isSmoothing());
        ASSERT_TRUE (Inspector::widthSmoothed (r.processor).isSmoothing());
        ASSERT_GT (Inspector::energyMid (r.processor), 0.0);
    }
} // namespace

TEST (Preparation, StartsFiltersSmoothersAndEnergiesAfreshAtEachRate)
{
    struct Case
    {
        double sampleRate;
        // Ramp length in samples, 0.05 s at either rate: 0.05 * 48000 = 2400 and 0.05 * 44100 =
        // 2205.
        int rampSteps;
        double energyDecay;
    };

    const Case cases[] = {
        { 48000.0, 2400, 0.99993056 },
        { 44100.0, 2205, 0.99992442 },
    };

    constexpr float crossover = 300.0f;
    constexpr float widthPercent = 150.0f;
    constexpr float meterInBefore = 37.0f, meterOutBefore = 81.0f;

    rig::Rig r;
    // Starting at 44100 makes both cases change the rate, first to 48000 and then back, so values
    // kept from the previous rate do not match.
    r.prepare (44100.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        auto& p = r.processor;

        runWithRampsInProgress (r);
        // No block runs after these changes, so prepareToPlay itself has to pick up the new
        // values. Keeping the ramps' old targets, 450 Hz and 20 percent, would fail below.
        r.set ("freq", crossover);
        r.set ("width", widthPercent);
        p.meterIn = meterInBefore;
        p.meterOut = meterOutBefore;

        p.prepareToPlay (c.sampleRate, 512);

        // Conversion through the parameter's range may leave a float slightly off 300, so the
        // exact comparisons below use the value actually held.
        const auto cutoff = r.raw ("freq");
        EXPECT_NEAR (cutoff, crossover, 1.0e-3f);

        for (auto& stage : Inspector::sideHighPass (p))
            rig::expectSameFilter (stage, rig::freshFilter (c.sampleRate, Filter::Type::highpass, cutoff));

        for (auto& filter : Inspector::meterLowPass (p))
            rig::expectSameFilter (filter, rig::freshFilter (c.sampleRate, Filter::Type::lowpass, cutoff));

        const auto& freq = Inspector::freqSmoothed (p);
        // With no ramp running and current equal to target, the first block starts at the
        // parameter's value instead of gliding from the old one.
        EXPECT_FALSE (freq.isSmoothing());
        EXPECT_EQ (freq.getCurrentValue(), cutoff);
        EXPECT_EQ (freq.getTargetValue(), cutoff);
        EXPECT_EQ (rig::rampLength (freq), c.rampSteps);

        const auto& width = Inspector::widthSmoothed (p);
        EXPECT_FALSE (width.isSmoothing());
        // The parameter is in percent and the smoother holds a factor: 150 / 100 = 1.5.
        EXPECT_EQ (width.getCurrentValue(), 1.5f);
        EXPECT_EQ (width.getTargetValue(), 1.5f);
        EXPECT_EQ (rig::rampLength (width), c.rampSteps);

        EXPECT_EQ (Inspector::energyMid (p), 0.0);
        EXPECT_EQ (Inspector::energySideIn (p), 0.0);
        EXPECT_EQ (Inspector::energySideOut (p), 0.0);
        // The tolerance is half a unit of the eighth decimal in the table. The two decays differ
        // by about 6.1e-6, so one kept from the other rate fails.
        EXPECT_NEAR (Inspector::energyDecay (p), c.energyDecay, 5.0e-9);

        EXPECT_EQ (p.meterIn.load(), meterInBefore);
        EXPECT_EQ (p.meterOut.load(), meterOutBefore);
    }
}

TEST (Preparation, ReleaseResourcesChangesNothing)
{
    constexpr double sampleRate = 48000.0;
    // Both rigs go through the same calls with the same audio, which leaves releaseResources as
    // the sole difference between them.
    rig::Rig released, untouched;

    for (auto* r : { &released, &untouched })
    {
        r->prepare (sampleRate);
        runWithRampsInProgress (*r);
    }

    const auto meterIn = released.processor.meterIn.load();
    const auto meterOut = released.processor.meterOut.load();

    released.processor.releaseResources();

    EXPECT_EQ (released.processor.meterIn.load(), meterIn);
    EXPECT_EQ (released.processor.meterOut.load(), meterOut);

    // The same audio must come out as from a twin that was never released:
    // filter states, ramps and energies all carried on.
    auto a = rig::noise (2, 4096, 9);
    auto b = a;
    released.processInBlocks (a, 512);
    untouched.processInBlocks (b, 512);

    EXPECT_TRUE (rig::sameSamples (a, b));
    EXPECT_EQ (released.processor.meterIn.load(), untouched.processor.meterIn.load());
    EXPECT_EQ (released.processor.meterOut.load(), untouched.processor.meterOut.load());
}
