#pragma once

#include "processor/BassmergeProcessor.h"
#include "tests/support/PlainValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

//==============================================================================
/** Reads and writes the processor's private signal-path state. */
struct BassmergeProcessorInspector
{
    using Filter = juce::dsp::StateVariableTPTFilter<float>;
    using FreqSmoother = decltype (BassmergeProcessor::freqSmoothed);
    using WidthSmoother = decltype (BassmergeProcessor::widthSmoothed);

    static auto& sideHighPass (BassmergeProcessor& p) { return p.sideHighPass; }
    static auto& meterLowPass (BassmergeProcessor& p) { return p.meterLowPass; }
    static auto& freqSmoothed (BassmergeProcessor& p) { return p.freqSmoothed; }
    static auto& widthSmoothed (BassmergeProcessor& p) { return p.widthSmoothed; }
    static double& energyMid (BassmergeProcessor& p) { return p.energyMid; }
    static double& energySideIn (BassmergeProcessor& p) { return p.energySideIn; }
    static double& energySideOut (BassmergeProcessor& p) { return p.energySideOut; }
    static double energyDecay (BassmergeProcessor& p) { return p.energyDecay; }

    /** The seven filters: the four high-pass stages, then the three measurement low-passes. */
    static std::vector<Filter*> allFilters (BassmergeProcessor& p)
    {
        std::vector<Filter*> filters;

        for (auto& f : p.sideHighPass)
            filters.push_back (&f);

        for (auto& f : p.meterLowPass)
            filters.push_back (&f);

        return filters;
    }
};

using Inspector = BassmergeProcessorInspector;
using Filter = Inspector::Filter;

//==============================================================================
namespace rig
{
    constexpr float butterworthResonance = 0.70710677f;

    /** Steps a copy of a smoother until its ramp is over. */
    template <typename Smoother>
    int remainingSteps (Smoother copy)
    {
        int steps = 0;

        while (copy.isSmoothing())
        {
            copy.getNextValue();
            ++steps;
        }

        return steps;
    }

    /** The ramp length a smoother would use for its next target, measured on a copy. */
    template <typename Smoother>
    int rampLength (Smoother copy)
    {
        copy.setCurrentAndTargetValue (copy.getCurrentValue());
        copy.setTargetValue (copy.getTargetValue() * 2.0f + 1.0f);
        return remainingSteps (copy);
    }

    /** What a filter puts out from here on for a fixed probe signal; the filter itself is left alone. */
    inline std::vector<float> probeResponse (Filter copy)
    {
        constexpr int probeLength = 64;
        std::vector<float> response;
        juce::Random random (7);

        for (int i = 0; i < probeLength; ++i)
            response.push_back (copy.processSample (0, i == 0 ? 1.0f : random.nextFloat() - 0.5f));

        return response;
    }

    inline Filter freshFilter (double sampleRate, Filter::Type type, float cutoff)
    {
        Filter filter;
        filter.prepare ({ sampleRate, 0, 1 });
        filter.setType (type);
        filter.setCutoffFrequency (cutoff);
        filter.setResonance (butterworthResonance);
        return filter;
    }

    /** Same settings and same state: both answer a probe signal identically. */
    inline void expectSameFilter (const Filter& actual, const Filter& expected)
    {
        EXPECT_EQ (actual.getType(), expected.getType());
        EXPECT_EQ (actual.getCutoffFrequency(), expected.getCutoffFrequency());
        EXPECT_EQ (actual.getResonance(), expected.getResonance());
        EXPECT_EQ (probeResponse (actual), probeResponse (expected));
    }

    inline float sine (double frequency, double sampleRate, int index)
    {
        return (float) std::sin (juce::MathConstants<double>::twoPi * frequency * index / sampleRate);
    }

    /** A buffer whose channels are filled by fill (channel, index). */
    template <typename Fill>
    juce::AudioBuffer<float> makeBuffer (int numChannels, int numSamples, Fill&& fill)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, fill (ch, i));

        return buffer;
    }

    /** Fills every channel with independent white noise between -amplitude and amplitude;
        allocates nothing, so it can feed a real-time loop block after block.
    */
    inline void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude = 0.5f)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    }

    /** A buffer of noise as fillWithNoise makes it, the same for the same seed. */
    inline juce::AudioBuffer<float> noise (int numChannels, int numSamples, juce::int64 seed = 1, float amplitude = 0.5f)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        juce::Random random (seed);
        fillWithNoise (buffer, random, amplitude);
        return buffer;
    }

    /** True when the two channels hold the same bits, sample for sample (NaNs included). */
    inline bool sameSamples (const juce::AudioBuffer<float>& a, int channelOfA, const juce::AudioBuffer<float>& b, int channelOfB)
    {
        return a.getNumSamples() == b.getNumSamples()
               && std::memcmp (a.getReadPointer (channelOfA), b.getReadPointer (channelOfB), sizeof (float) * (size_t) a.getNumSamples()) == 0;
    }

    inline bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels())
            return false;

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (! sameSamples (a, ch, b, ch))
                return false;

        return true;
    }

    //==============================================================================
    /** A processor with helpers to set parameters as a host does and to stream audio through it. */
    struct Rig
    {
        BassmergeProcessor processor;
        juce::MidiBuffer midi;

        /** Sets a plain value the way a host does, through the normalised value. */
        void set (juce::StringRef id, float plainValue) { setPlainValue (processor, id, plainValue); }

        /** Stores the raw value directly, for values the normalised round trip cannot hit exactly. */
        void storeRawValue (juce::StringRef id, float rawValue) { processor.parameters.getRawParameterValue (id)->store (rawValue); }

        float raw (juce::StringRef id) const { return processor.parameters.getRawParameterValue (id)->load(); }

        void prepare (double sampleRate) { processor.prepareToPlay (sampleRate, 512); }

        void process (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); }

        /** Processes the buffer in place, in consecutive blocks of blockSize samples;
            beforeBlock (blockIndex) may change parameters between blocks, as a host does.
        */
        void processInBlocks (juce::AudioBuffer<float>& buffer,
                              int blockSize,
                              const std::function<void (int)>& beforeBlock = nullptr)
        {
            for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
            {
                if (beforeBlock != nullptr)
                    beforeBlock (start / blockSize);

                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(),
                                                buffer.getNumChannels(),
                                                start,
                                                juce::jmin (blockSize, buffer.getNumSamples() - start));
                process (block);
            }
        }
    };
} // namespace rig
