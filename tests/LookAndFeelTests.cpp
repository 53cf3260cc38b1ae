#include "EditorTestSupport.h"

#include <cmath>

using namespace ExpectedPalette;
using namespace EditorTesting;

TEST (LookAndFeel, SetsTheTwelvePaletteColours)
{
    const std::pair<int, juce::uint32> cases[] = {
        { juce::ComboBox::backgroundColourId, 0xff252932 },
        { juce::ComboBox::outlineColourId, 0xff3a404c },
        { juce::ComboBox::textColourId, 0xffe6e9ef },
        { juce::PopupMenu::backgroundColourId, 0xff1c1f26 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff288dae }, // widthAccent darkened by 0.4
        { juce::TextButton::buttonColourId, 0xff252932 },
        { juce::TextButton::buttonOnColourId, 0xffc47a33 }, // freqAccent darkened by 0.3
        { juce::TextButton::textColourOffId, 0xffe6e9ef },
        { juce::TextButton::textColourOnId, 0xff14161b },
        { juce::Slider::textBoxTextColourId, 0xffe6e9ef },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Label::textColourId, 0xff8a93a3 },
    };

    BassmergeEditor::LookAndFeel lookAndFeel;

    for (const auto& [id, argb] : cases)
        EXPECT_EQ (describeColour (lookAndFeel.findColour (id)), describeColour (juce::Colour (argb))) << "colour id 0x" << juce::String::toHexString (id);

    // Everything else keeps the dark scheme.
    juce::LookAndFeel_V4 darkScheme;
    for (int id : { (int) juce::Slider::rotarySliderFillColourId, (int) juce::ResizableWindow::backgroundColourId })
        EXPECT_EQ (lookAndFeel.findColour (id), darkScheme.findColour (id));
}

//==============================================================================
namespace
{
    constexpr int knobSize = 100; // area 88 after the margins: radius 44, arcs at 41, centre (50, 50)
    constexpr float centre = 50.0f;
    constexpr float arcRadius = 41.0f;
    const juce::Colour knobFill { 0xff10ff10 };

    juce::Point<int> pointAt (float angle, float distance)
    {
        return juce::Point<float> (centre + distance * std::sin (angle), centre - distance * std::cos (angle)).roundToInt();
    }

    juce::Image drawKnob (float sliderPos)
    {
        BassmergeEditor::LookAndFeel lookAndFeel;
        juce::Slider slider;
        slider.setColour (juce::Slider::rotarySliderFillColourId, knobFill);

        const auto params = slider.getRotaryParameters();
        juce::Image image (juce::Image::ARGB, knobSize, knobSize, true);
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 0, 0, knobSize, knobSize, sliderPos, params.startAngleRadians, params.endAngleRadians, slider);
        return image;
    }
} // namespace

// Pixels where the caps are the point: the arcs' rounded ends cover the pixel at the
// end of the turn whole, where a butt end would cover half of it.
TEST (LookAndFeel, ArcEndsAreRoundedAsRendered)
{
    const auto params = juce::Slider().getRotaryParameters();
    const auto start = params.startAngleRadians;
    const auto end = params.endAngleRadians;

    struct Case
    {
        float sliderPos;
        juce::Colour atStart, nearStart, nearEnd;
    };

    // At the minimum the value arc runs from the start angle to itself: the
    // framework's stroker turns that zero-length path into nothing, caps included,
    // so the track shows alone.
    const Case cases[] = {
        { 0.0f, outlineColour, outlineColour, outlineColour },
        { 1.0f, knobFill, knobFill, knobFill },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sliderPos);
        const auto image = drawKnob (c.sliderPos);
        const auto pixel = [&image] (juce::Point<int> p) { return image.getPixelAt (p.x, p.y); };

        EXPECT_TRUE (coloursMatch (pixel (pointAt (start + 0.3f, arcRadius)), c.nearStart)) << "track near its start";
        EXPECT_TRUE (coloursMatch (pixel (pointAt (end - 0.3f, arcRadius)), c.nearEnd)) << "track near its end";
        EXPECT_TRUE (coloursMatch (pixel (pointAt (start, arcRadius)), c.atStart)) << "track at its start";
    }
}

TEST (LookAndFeel, DrawsRotaryKnobsAsATableOfSteps)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> area;
        bool ownFill, enabled;
        KnobFigures figures;
        juce::Colour valueColour;
    };

    const Case cases[] = {
        // 100 x 100: 88 x 88 inside the margin, radius 44 about (50, 50).
        { "own fill", { 0, 0, 100, 100 }, true, true, { { 50, 50 }, 41, { 19.2f, 19.2f, 61.6f, 61.6f }, { -2, -29.92f, 4, 15.84f } }, knobFill },
        { "disabled", { 0, 0, 100, 100 }, true, false, { { 50, 50 }, 41, { 19.2f, 19.2f, 61.6f, 61.6f }, { -2, -29.92f, 4, 15.84f } }, knobFill },
        // Nothing of its own: the look-and-feel's dark-scheme fill, never the parent's.
        { "fill from the look-and-feel", { 0, 0, 100, 100 }, false, true, { { 50, 50 }, 41, { 19.2f, 19.2f, 61.6f, 61.6f }, { -2, -29.92f, 4, 15.84f } }, juce::Colour (0xff181f22) },
        // 200 x 100 at (10, 20): 188 x 88 from (16, 26), the shorter side's radius 44 about (110, 70).
        { "wide", { 10, 20, 200, 100 }, true, true, { { 110, 70 }, 41, { 79.2f, 39.2f, 61.6f, 61.6f }, { -2, -29.92f, 4, 15.84f } }, knobFill },
        // 12 wide: no width inside the margin, so radius 0 about (11, 25).
        { "too narrow", { 5, 5, 12, 40 }, true, true, { { 11, 25 }, -3, { 11, 25, 0, 0 }, { -2, 0, 4, 0 } }, knobFill },
    };

    constexpr float sliderPos = 0.25f;
    constexpr float angle = 5.0265482f; // a quarter of the way from 1.2 pi to 2.8 pi

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BassmergeEditor::LookAndFeel lookAndFeel;
        juce::Component parent;
        parent.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::red);
        juce::Slider slider;
        parent.addChildComponent (slider);
        slider.setEnabled (c.enabled);

        if (c.ownFill)
            slider.setColour (juce::Slider::rotarySliderFillColourId, knobFill);

        const auto params = slider.getRotaryParameters();
        const juce::Rectangle<int> canvas (300, 200);
        const auto steps = recordDrawing (canvas, [&] (juce::Graphics& g)
                                          {
                                              lookAndFeel.drawRotarySlider (g, c.area.getX(), c.area.getY(), c.area.getWidth(), c.area.getHeight(), sliderPos, params.startAngleRadians, params.endAngleRadians, slider);
                                          });

        EXPECT_TRUE (drawsAsTable (steps, expectedKnob (c.figures, c.valueColour, angle), canvas));
    }
}
