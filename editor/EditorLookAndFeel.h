#pragma once

#include "editor/BassmergeEditor.h"

//==============================================================================
/** Recolours the standard controls into the editor's palette and draws rotary
    knobs as a track arc, a value arc in the knob's own colour, a disc and a pointer.
*/
class BassmergeEditor::LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    void drawRotarySlider (juce::Graphics& g,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPos,
                           float rotaryStartAngle,
                           float rotaryEndAngle,
                           juce::Slider& slider) override;
};
