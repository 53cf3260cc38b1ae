/*
 * Splits stereo into mid and side, high-passes the side so that the lows become mono, and scales
 * what remains by the width. Parameters are read at the start of each block; crossover and width
 * then glide through smoothers, while slope and listen switch at once. Alongside the audio path,
 * three low-pass filters feed decaying energy sums, from which the meter readings are worked out
 * after the sample loop. prepareToPlay has to run before processing, since it gives the filters,
 * ramps and energy decay their sample rate.
 */
#include "processor/BassmergeProcessor.h"

#include "editor/BassmergeEditor.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr double rampLengthSeconds = 0.05;
    constexpr double energyTimeConstantSeconds = 0.3;
    constexpr float butterworthResonance = 0.70710677f; // 1 / sqrt (2)

    /** True when a new target is close enough to the present one that a running
        ramp should carry on undisturbed. JUCE 7's SmoothedValue compares exactly
        and its approximatelyEqual uses another tolerance, so the comparison that
        newer versions make (absolute float-min, relative epsilon) is made here.
    */
    bool isSameTarget (float a, float b) noexcept
    {
       #if JUCE_MAJOR_VERSION >= 8
        return juce::approximatelyEqual (a, b);
       #else
        // The difference of two equal infinities is not a number and would fail the tests below,
        // so non-finite values are compared directly.
        if (! (std::isfinite (a) && std::isfinite (b)))
            return a == b;

        const auto difference = std::abs (a - b);
        // The absolute bound covers targets at or near 0, such as zero width, where the relative
        // one shrinks to nothing. At 120 Hz the relative bound is about 0.000014.
        return difference <= std::numeric_limits<float>::min()
               || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
       #endif
    }

    template <typename Smoother>
    void retarget (Smoother& smoother, float newTarget) noexcept
    {
        // Setting a target starts a fresh full-length ramp from the current value, so an unchanged
        // parameter must not set it again in every block.
        if (! isSameTarget (newTarget, smoother.getTargetValue()))
            smoother.setTargetValue (newTarget);
    }

    int stageCountForSlope (float slopeIndex) noexcept
    {
        // Each stage is a second-order filter adding 12 dB/oct. The cases follow the order of the
        // "slope" choices, and the result must not exceed the size of sideHighPass.
        switch ((int) slopeIndex)
        {
            case 0: return 1; // 12 dB/oct
            case 1: return 2; // 24 dB/oct
            default: return 4; // 48 dB/oct
        }
    }

    float rawValue (const juce::AudioProcessorValueTreeState& tree, juce::StringRef id) noexcept
    {
        // Gives the value in the parameter's own units, not 0 to 1. The id must be one from
        // createParameterLayout, as an unknown one yields a null pointer that is dereferenced
        // here.
        return tree.getRawParameterValue (id)->load();
    }
} // namespace

//==============================================================================
BassmergeProcessor::BassmergeProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier ("Bassmerge"), createParameterLayout())
{
}

BassmergeProcessor::~BassmergeProcessor() = default;

//==============================================================================
const juce::String BassmergeProcessor::getName() const { return "Bassmerge"; }

void BassmergeProcessor::prepareToPlay (double sampleRate, int /*samplesPerBlock*/)
{
    const auto crossover = rawValue (parameters, "freq");
    // One channel is enough because each filter handles a single mid or side signal, and the block
    // size can be 0 because samples are processed one by one.
    const juce::dsp::ProcessSpec spec { sampleRate, 0, 1 };

    auto prepareFilter = [&] (Filter& filter, Filter::Type type)
    {
        // Comes before the cutoff is set, because the coefficients depend on the sample rate.
        filter.prepare (spec);
        filter.setType (type);
        filter.setCutoffFrequency (crossover);
        filter.setResonance (butterworthResonance);
        filter.reset();
    };

    for (auto& stage : sideHighPass)
        prepareFilter (stage, Filter::Type::highpass);

    for (auto& filter : meterLowPass)
        prepareFilter (filter, Filter::Type::lowpass);

    freqSmoothed.reset (sampleRate, rampLengthSeconds);
    // Starts playback on the present setting instead of gliding there from an older one.
    freqSmoothed.setCurrentAndTargetValue (crossover);

    widthSmoothed.reset (sampleRate, rampLengthSeconds);
    widthSmoothed.setCurrentAndTargetValue (rawValue (parameters, "width") / 100.0f);

    energyMid = energySideIn = energySideOut = 0.0;
    // Per-sample factor that lets a sum fall to about 37 % in 0.3 s; at 48 kHz it is roughly
    // 0.99993.
    energyDecay = std::exp (-1.0 / (energyTimeConstantSeconds * sampleRate));
}

void BassmergeProcessor::releaseResources() {}

//==============================================================================
void BassmergeProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Filter states and energies fading out in silence would otherwise reach denormal numbers,
    // which can be very slow to compute.
    juce::ScopedNoDenormals noDenormals;

    if (buffer.getNumChannels() < 2)
        return;

    const auto stageCount = stageCountForSlope (rawValue (parameters, "slope"));
    const auto listening = rawValue (parameters, "listen") > 0.5f;
    retarget (freqSmoothed, rawValue (parameters, "freq"));
    retarget (widthSmoothed, rawValue (parameters, "width") / 100.0f);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const auto numSamples = buffer.getNumSamples();

    for (int i = 0; i < numSamples; ++i)
    {
        // The first sample always passes, so a ramp that ended between two update points still
        // gets its final cutoff to the filters in the next block.
        if (freqSmoothed.isSmoothing() || i == 0)
        {
            const auto cutoff = freqSmoothed.getNextValue();

            // The ramp advances on every sample, but the coefficients are recalculated only on
            // every 16th.
            if (i % cutoffUpdateInterval == 0)
                updateCutoffs (cutoff);
        }

        const auto width = widthSmoothed.getNextValue();

        const auto l = left[i];
        const auto r = right[i];
        // Halving here makes mid + side give back left and mid - side give back right: 0.6 and 0.2
        // become 0.4 and 0.2.
        const auto mid = (l + r) * 0.5f;
        const auto side = (l - r) * 0.5f;

        auto highSide = side;
        for (int k = 0; k < stageCount; ++k)
            highSide = sideHighPass[(size_t) k].processSample (0, highSide);

        const auto lowMid = (double) meterLowPass[0].processSample (0, mid);
        const auto lowSideIn = (double) meterLowPass[1].processSample (0, side);
        energyMid = energyDecay * energyMid + lowMid * lowMid;
        energySideIn = energyDecay * energySideIn + lowSideIn * lowSideIn;

        if (listening)
        {
            // What the high-pass took out, sent in opposite polarity to both sides because it is
            // pure side signal.
            const auto removed = side - highSide;
            left[i] = removed;
            right[i] = -removed;
        }
        else
        {
            // A width of 0 gives mono, 1 keeps the high side as it is and 2 doubles it. The mid is
            // never scaled.
            const auto scaledSide = highSide * width;
            const auto lowSideOut = (double) meterLowPass[2].processSample (0, scaledSide);
            energySideOut = energyDecay * energySideOut + lowSideOut * lowSideOut;
            left[i] = mid + scaledSide;
            right[i] = mid - scaledSide;
        }
    }

    meterIn.store (widthPercent (energyMid, energySideIn));
    meterOut.store (widthPercent (energyMid, energySideOut));
}

void BassmergeProcessor::updateCutoffs (float cutoff) noexcept
{
    // Includes stages the present slope leaves idle, so a steeper slope finds them at the right
    // cutoff.
    for (auto& stage : sideHighPass)
        stage.setCutoffFrequency (cutoff);

    for (auto& filter : meterLowPass)
        filter.setCutoffFrequency (cutoff);
}

float BassmergeProcessor::widthPercent (double midEnergy, double sideEnergy) noexcept
{
    const auto total = midEnergy + sideEnergy;

    // Written as a negated comparison so that a not-a-number total also reads as 0.
    if (! (total > silenceThreshold))
        return 0.0f;

    // Runs from 0 for pure mid to 200 for pure side: energies of 3 and 1 give 50, equal ones 100.
    return (float) (sideEnergy * 200.0 / total);
}

//==============================================================================
double BassmergeProcessor::getTailLengthSeconds() const { return 0.0; }
bool BassmergeProcessor::acceptsMidi() const { return false; }
bool BassmergeProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* BassmergeProcessor::createEditor()
{
    // The caller takes ownership of the editor.
    return new BassmergeEditor (*this);
}

bool BassmergeProcessor::hasEditor() const { return true; }

int BassmergeProcessor::getNumPrograms() { return 1; }
int BassmergeProcessor::getCurrentProgram() { return 0; }
void BassmergeProcessor::setCurrentProgram (int) {}
const juce::String BassmergeProcessor::getProgramName (int) { return {}; }
void BassmergeProcessor::changeProgramName (int, const juce::String&) {}

bool BassmergeProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // processBlock works on a left and right pair in place, so mono or wider layouts are refused.
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BassmergeProcessor();
}
