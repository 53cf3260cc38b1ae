/*
 * Defines the plug-in's parameters, with their ranges, defaults and display texts. The ids are
 * shared with the processor, which looks values up by them, and with saved states, so renaming one
 * breaks both.
 */
#include "processor/BassmergeProcessor.h"

namespace
{
    // Whole numbers only: the knobs' value boxes and the host both show these texts.
    juce::String wholeNumberWithUnit (float value, const char* unit)
    {
        // Rounds the text only: a crossover of 119.6 shows as "120 Hz" but keeps its value.
        return juce::String (juce::roundToInt (value)) + " " + unit;
    }

    juce::String freqTextFromValue (float value, int /*maximumStringLength*/)
    {
        return wholeNumberWithUnit (value, "Hz");
    }

    juce::String widthTextFromValue (float value, int /*maximumStringLength*/)
    {
        return wholeNumberWithUnit (value, "%");
    }

    juce::NormalisableRange<float> crossoverRange()
    {
        juce::NormalisableRange<float> range (20.0f, 500.0f);
        // 120 Hz lies about 0.21 of the way from 20 to 500, so the skew comes out near 0.44, as
        // 0.21 to that power is about 0.5.
        range.setSkewForCentre (120.0f); // the default sits at the middle of the host's range
        return range;
    }
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout BassmergeProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "freq", 1 },
        "Bassmerge",
        crossoverRange(),
        120.0f,
        juce::AudioParameterFloatAttributes().withLabel ("Hz").withStringFromValueFunction (freqTextFromValue)));

    // The processor reads this as an index from 0 to 2, so the order must match
    // stageCountForSlope; the default 1 is 24 dB/oct.
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { "slope", 1 },
        "Slope",
        juce::StringArray { "12 dB/oct", "24 dB/oct", "48 dB/oct" },
        1));

    // Held in per cent in steps of 1; the processor divides by 100, so the default leaves the
    // width unchanged.
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "width", 1 },
        "Width above",
        juce::NormalisableRange<float> (0.0f, 200.0f, 1.0f),
        100.0f,
        juce::AudioParameterFloatAttributes().withLabel ("%").withStringFromValueFunction (widthTextFromValue)));

    layout.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { "listen", 1 },
        "Listen to removed",
        false));

    return layout;
}
