/*
 * Gives the standard controls the editor's palette and replaces the stock rotary slider drawing.
 * The constructor sets the colours once. The drawing routine then derives its geometry afresh from
 * the rectangle and slider position it is passed, and keeps nothing between calls. Shapes are
 * painted back to front, so their order matters: full track, value arc, disc, pointer.
 */
#include "editor/EditorLookAndFeel.h"

#include "editor/EditorStyle.h"

using namespace EditorStyle;

namespace
{
    constexpr float knobMargin = 6.0f;
    // The stroke is centred on its path and reaches 2 pixels either side, so an inset of 3 keeps
    // its outer edge 1 pixel inside the radius.
    constexpr float arcInset = 3.0f;
    constexpr float arcThickness = 4.0f;
    // Gives a disc reaching 0.7 of the radius, just past the pointer's outer end at 0.68.
    constexpr float discDiameter = 1.4f; // of the radius
    constexpr float pointerOuterEnd = 0.68f; // of the radius, from the centre
    constexpr float pointerLength = 0.36f; // of the radius
    constexpr float pointerWidth = 4.0f;
    constexpr float pointerCornerSize = 2.0f;
} // namespace

BassmergeEditor::LookAndFeel::LookAndFeel()
{
    setColour (juce::ComboBox::backgroundColourId, controlColour);
    setColour (juce::ComboBox::outlineColourId, outlineColour);
    setColour (juce::ComboBox::textColourId, textColour);
    setColour (juce::PopupMenu::backgroundColourId, panelColour);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, widthAccent.darker (0.4f));
    setColour (juce::TextButton::buttonColourId, controlColour);
    setColour (juce::TextButton::buttonOnColourId, freqAccent.darker (0.3f));
    setColour (juce::TextButton::textColourOffId, textColour);
    // The lit button has a bright fill, so its text switches to the dark background colour.
    setColour (juce::TextButton::textColourOnId, backgroundColour);
    setColour (juce::Slider::textBoxTextColourId, textColour);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, dimTextColour);
}

void BassmergeEditor::LookAndFeel::drawRotarySlider (juce::Graphics& g,
                                                     int x,
                                                     int y,
                                                     int width,
                                                     int height,
                                                     float sliderPos,
                                                     float rotaryStartAngle,
                                                     float rotaryEndAngle,
                                                     juce::Slider& slider)
{
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (knobMargin);
    const auto radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2.0f;
    const auto centre = bounds.getCentre();
    // The position runs from 0 to 1, so 0.5 points halfway between the two end angles.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // Taken from the slider itself, so one routine can draw knobs in different colours.
    const auto valueColour = slider.findColour (juce::Slider::rotarySliderFillColourId);
    const auto arcRadius = radius - arcInset;
    const juce::PathStrokeType arcStroke (arcThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (outlineColour);
    g.strokePath (track, arcStroke);

    juce::Path value;
    value.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, rotaryStartAngle, angle, true);
    g.setColour (valueColour);
    g.strokePath (value, arcStroke);

    const auto discSide = radius * discDiameter;
    g.setColour (controlColour);
    g.fillEllipse (juce::Rectangle<float> (discSide, discSide).withCentre (centre));

    juce::Path pointer;
    // Built around the origin pointing straight up, where y is negative: with a radius of 50 it
    // spans y = -34 to -16.
    pointer.addRoundedRectangle (-pointerWidth / 2.0f,
                                 -radius * pointerOuterEnd,
                                 pointerWidth,
                                 pointerLength * radius,
                                 pointerCornerSize);
    g.setColour (textColour);
    // Rotation has to come first, while the pivot is still the origin; translating first would
    // swing the pointer away from the knob.
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centre.x, centre.y));
}
