#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class BassmergeProcessor;

//==============================================================================
/** The plug-in's fixed-size window: a band display on which the crossover can be
    dragged, the crossover and width knobs, the slope selector, the listen button
    and the IN/OUT low-band width meters.
*/
class BassmergeEditor : public juce::AudioProcessorEditor,
                        public juce::Timer
{
public:
    class LookAndFeel;

    explicit BassmergeEditor (BassmergeProcessor& processorToEdit);
    ~BassmergeEditor() override;

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    static constexpr int editorWidth = 620;
    static constexpr int editorHeight = 314;
    static constexpr int meterTimerIntervalMs = 50;

    /** The band display: 20 Hz to 20 kHz on a logarithmic axis. */
    juce::Rectangle<float> getBandArea() const;

    /** The panel holding the IN and OUT meters. */
    juce::Rectangle<float> getMeterPanelArea() const;

    /** Positions on the band display's axis, and back (held to the display). */
    float frequencyToX (float frequency) const;
    float xToFrequency (float x) const;

private:
    friend struct BassmergeEditorInspector; // lets the tests reach the controls and the meter state

    void timerCallback() override;

    BassmergeProcessor& processorRef;
    std::unique_ptr<LookAndFeel> editorLookAndFeel;

    juce::Slider freqSlider;
    juce::Slider widthSlider;
    juce::Label freqLabel { {}, "BASSMERGE" };
    juce::Label widthLabel { {}, "WIDTH ABOVE" };
    juce::Label slopeLabel { {}, "SLOPE" };
    juce::ComboBox slopeBox;
    juce::TextButton listenButton { "Listen" };

    // Declared after the controls they bind, so they are destroyed first.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> freqAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> widthAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> slopeAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> listenAttachment;

    float smoothedIn = 0.0f;
    float smoothedOut = 0.0f;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BassmergeEditor)
};
