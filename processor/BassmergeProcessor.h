#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

//==============================================================================
/** Makes everything under a crossover mono by high-passing the side signal,
    scales the stereo width above it, can solo the removed low side content,
    and measures the low band's stereo width before and after processing.
*/
class BassmergeProcessor : public juce::AudioProcessor
{
public:
    BassmergeProcessor();
    ~BassmergeProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** The four parameters in host order: "freq", "slope", "width", "listen". */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** The low-band width reading in per cent: 200 * side / (mid + side), or 0 when silent. */
    static float widthPercent (double midEnergy, double sideEnergy) noexcept;

    /** Filters follow a moving crossover on every this many samples. */
    static constexpr int cutoffUpdateInterval = 16;

    /** Below this total low-band energy the reading is 0. */
    static constexpr double silenceThreshold = 1e-12;

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

    /** Low-band width in per cent before and after processing, published once per block. */
    std::atomic<float> meterIn { 0.0f };
    std::atomic<float> meterOut { 0.0f };

private:
    friend struct BassmergeProcessorInspector; // lets the tests look at the signal-path state

    using Filter = juce::dsp::StateVariableTPTFilter<float>;

    void updateCutoffs (float cutoff) noexcept;

    std::array<Filter, 4> sideHighPass;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> freqSmoothed { 120.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> widthSmoothed { 1.0f };
    std::array<Filter, 3> meterLowPass; // [0] mid, [1] side in, [2] side out
    double energyMid = 0.0;
    double energySideIn = 0.0;
    double energySideOut = 0.0;
    double energyDecay = 0.999;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BassmergeProcessor)
};
