/*
 * Draws the plugin's window and turns mouse input into parameter changes. Attachments tie the
 * controls to the processor's parameters, while a drag on the frequency band sets the crossover
 * parameter directly; its attachment then moves the slider, whose change callback repaints the
 * window. Painting takes crossover and width from the sliders, and it shares one logarithmic axis
 * with the mouse handling. A timer smooths the processor's meter values into two fields that the
 * next paint shows as bars.
 */
#include "editor/BassmergeEditor.h"

#include "editor/EditorLookAndFeel.h"
#include "editor/EditorStyle.h"
#include "processor/BassmergeProcessor.h"
#include "processor/ExactlyEqual.h"

#include <array>
#include <cmath>

using namespace EditorStyle;

namespace
{
    constexpr float bandMargin = 20.0f; // between the band and the window's left and right edges
    constexpr float bandTop = 56.0f;
    constexpr float bandHeight = 56.0f;
    constexpr float bandHitMargin = 10.0f; // above and under the band; none at its sides
    constexpr float gridLabelGap = 2.0f;   // between the band and the grid labels under it
    constexpr float gridLabelWidth = 40.0f;
    constexpr float gridLabelHeight = 14.0f;
    constexpr float markerWidth = 3.0f;
    constexpr float markerOverhang = 4.0f; // past the band's top and bottom
    constexpr float handleWidth = 14.0f;
    constexpr float handleHeight = 10.0f;
    constexpr float handleRise = 8.0f; // of the handle's top above the band
    constexpr float lowestFrequency = 20.0f;
    constexpr float frequencySpan = 1000.0f; // the axis reaches 1000 times its lowest frequency
    constexpr float dragLowestFrequency = 20.0f;
    // A drag stops here although the axis runs on to 20 kHz, so a press further right on the band
    // still sets 500 Hz.
    constexpr float dragHighestFrequency = 500.0f;

    constexpr float meterPanelRightMargin = 20.0f;
    constexpr float meterPanelTop = 134.0f;
    constexpr float meterPanelSize = 160.0f;
    constexpr float meterRepaintMargin = 4.0f;
    constexpr float meterHeadingHeight = 24.0f;
    constexpr float meterAreaSideInset = 18.0f;
    constexpr float meterAreaTopInset = 48.0f; // room for the heading and the bars' values
    constexpr float meterAreaBottomInset = 10.0f;
    constexpr float meterSmoothing = 0.3f;

    constexpr std::array<float, 8> gridFrequencies { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f };
    constexpr float meterBarWidth = 32.0f;
    constexpr float meterWarningLevel = 15.0f;

    // The integer type matters: withAlpha reads a uint8 as 0 to 255 and a float, as used for the
    // stereo side, as 0 to 1.
    constexpr juce::uint8 monoRegionAlpha = 0x38;
    constexpr float stereoAlphaBase = 0.08f;
    constexpr float stereoAlphaPerUnitWidth = 0.12f;
    constexpr float maxStereoWidthForAlpha = 2.0f;
    constexpr float minWidthForMonoText = 46.0f;

    // Used by the slider's attachment and the mouse handlers alike, so both move the same
    // parameter.
    const juce::String crossoverParameterId { "freq" };

    juce::String gridLabel (float frequency)
    {
        // The fraction is cut off, so 2000 gives 2k but 1500 would give 1k: grid lines from 1 kHz
        // up need whole thousands.
        if (frequency >= 1000.0f)
            return juce::String ((int) (frequency / 1000.0f)) + "k";

        return juce::String ((int) frequency);
    }

    juce::String stereoText (float width)
    {
        // Compared before rounding, so 100.2 still shows a figure, STEREO 100%.
        if (exactlyEqual (width, 100.0f))
            return "STEREO";

        return "STEREO " + juce::String (juce::roundToInt (width)) + "%";
    }
} // namespace

//==============================================================================
BassmergeEditor::BassmergeEditor (BassmergeProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit),
      processorRef (processorToEdit),
      editorLookAndFeel (std::make_unique<LookAndFeel>())
{
    setLookAndFeel (editorLookAndFeel.get());

    for (auto* slider : { &freqSlider, &widthSlider })
    {
        slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 90, 20);
        addAndMakeVisible (*slider);
    }

    freqSlider.setColour (juce::Slider::rotarySliderFillColourId, freqAccent);
    widthSlider.setColour (juce::Slider::rotarySliderFillColourId, widthAccent);

    freqSlider.setTooltip ("Everything below this frequency becomes mono");
    widthSlider.setTooltip ("Stereo width of everything above the crossover (100% = unchanged)");

    for (auto* label : { &freqLabel, &widthLabel, &slopeLabel })
    {
        label->setFont (makeFont (11.0f, true));
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*label);
    }

    // Ids start at 1 because a ComboBox keeps 0 for no selection. The items must be in place
    // before the attachment is made, as it selects the current one at once, and by position: their
    // order has to match the parameter's choices.
    slopeBox.addItemList ({ "12 dB/oct", "24 dB/oct", "48 dB/oct" }, 1);
    addAndMakeVisible (slopeBox);

    listenButton.setClickingTogglesState (true);
    listenButton.setTooltip ("Solo the low stereo content that's being removed");
    addAndMakeVisible (listenButton);

    auto& parameters = processorRef.parameters;
    // An attachment gives its slider the parameter's range and present value, so getValue returns
    // the parameter's own units. It refers to its control and must be destroyed before it.
    freqAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, crossoverParameterId, freqSlider);
    widthAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, "width", widthSlider);
    slopeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameters, "slope", slopeBox);
    listenAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameters, "listen", listenButton);

    // Installed after the attachments, so the values they push while the window
    // is built don't repaint it: the first paint draws them anyway.
    freqSlider.onValueChange = [this] { repaint(); };
    widthSlider.onValueChange = [this] { repaint(); };

    // Calls resized at once, so the child components have to be set up by now.
    setSize (editorWidth, editorHeight);
    // The callback runs on the message thread, as paint does, so the smoothed values need no lock.
    startTimer (meterTimerIntervalMs);
}

BassmergeEditor::~BassmergeEditor()
{
    // The component only refers to the look-and-feel, which this object owns, so the link is cut
    // before the members are destroyed.
    setLookAndFeel (nullptr);

    // A window closed in the middle of a crossover drag would otherwise leave
    // the host with a gesture that never ends.
    if (dragging)
        if (auto* parameter = processorRef.parameters.getParameter (crossoverParameterId))
            parameter->endChangeGesture();
}

//==============================================================================
juce::Rectangle<float> BassmergeEditor::getBandArea() const
{
    return { bandMargin, bandTop, (float) getWidth() - 2.0f * bandMargin, bandHeight };
}

juce::Rectangle<float> BassmergeEditor::getMeterPanelArea() const
{
    return { (float) getWidth() - meterPanelRightMargin - meterPanelSize, meterPanelTop, meterPanelSize, meterPanelSize };
}

float BassmergeEditor::frequencyToX (float frequency) const
{
    // Equal ratios take equal distances: 200 Hz lies a third of the way along, since ln 10 / ln
    // 1000 = 1/3, and 20 kHz at the right edge. Nothing is clamped here, so a frequency under 20
    // Hz would land left of the band.
    const auto axis = getBandArea();
    return axis.getX() + std::log (frequency / lowestFrequency) * axis.getWidth() / std::log (frequencySpan);
}

float BassmergeEditor::xToFrequency (float x) const
{
    const auto axis = getBandArea();
    // The inverse of frequencyToX, but held to the band: a pointer left of it gives 20 Hz, one
    // right of it 20 kHz, and the middle about 632 Hz.
    const auto t = juce::jlimit (0.0f, 1.0f, (x - axis.getX()) / axis.getWidth());
    return lowestFrequency * std::pow (frequencySpan, t);
}

//==============================================================================
void BassmergeEditor::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();

    g.fillAll (backgroundColour);

    g.setColour (textColour);
    g.setFont (makeFont (20.0f, true));
    g.drawText ("Bassmerge", juce::Rectangle<float> (20.0f, 12.0f, 200.0f, 26.0f), juce::Justification::centredLeft, true);

    g.setColour (dimTextColour);
    g.setFont (makeFont (11.0f, false));
    g.drawText ("Quillfern", juce::Rectangle<float> (w - 220.0f, 12.0f, 200.0f, 26.0f), juce::Justification::centredRight, true);

    // The attachments keep the sliders in step with the parameters, so host automation shows here
    // as well as the user's own moves.
    const auto freq = (float) freqSlider.getValue();
    const auto xc = frequencyToX (freq);
    const auto width = (float) widthSlider.getValue();

    const auto band = getBandArea();
    // Both regions meet at the crossover and together fill the band. At 20 Hz the mono region has
    // no width.
    const auto monoRegion = band.withRight (xc);
    const auto stereoRegion = band.withLeft (xc);

    g.setColour (panelColour);
    g.fillRoundedRectangle (band, 4.0f);

    g.setColour (freqAccent.withAlpha (monoRegionAlpha));
    g.fillRect (monoRegion);

    // A width of 100% gives 1 * 0.12 + 0.08 = 0.20. From 200% up the opacity stays at 0.32.
    const auto stereoAlpha = juce::jmin (width / 100.0f, maxStereoWidthForAlpha) * stereoAlphaPerUnitWidth + stereoAlphaBase;
    g.setColour (widthAccent.withAlpha (stereoAlpha));
    g.fillRect (stereoRegion);

    g.setFont (makeFont (10.5f, false));

    for (auto f : gridFrequencies)
    {
        const auto x = frequencyToX (f);
        g.setColour (gridColour);
        g.drawVerticalLine (juce::roundToInt (x), band.getY(), band.getBottom());
        g.setColour (dimTextColour);
        g.drawText (gridLabel (f),
                    juce::Rectangle<float> (x - gridLabelWidth / 2.0f, band.getBottom() + gridLabelGap, gridLabelWidth, gridLabelHeight),
                    juce::Justification::centred,
                    true);
    }

    g.setFont (makeFont (12.0f, true));
    g.setColour (freqAccent);

    // With a low crossover the region is too narrow for the word, so it is left out.
    if (monoRegion.getWidth() > minWidthForMonoText)
        g.drawText ("MONO", monoRegion.reduced (6.0f, 0.0f), juce::Justification::centredLeft, true);

    g.setColour (widthAccent);
    g.drawText (stereoText (width), stereoRegion.reduced (8.0f, 0.0f), juce::Justification::centredRight, true);

    g.setColour (textColour);
    g.fillRect (juce::Rectangle<float> (xc - markerWidth / 2.0f, band.getY() - markerOverhang, markerWidth, band.getHeight() + 2.0f * markerOverhang));
    g.fillRoundedRectangle (juce::Rectangle<float> (xc - handleWidth / 2.0f, band.getY() - handleRise, handleWidth, handleHeight), 3.0f);

    g.setColour (outlineColour);
    g.drawRoundedRectangle (band, 4.0f, 1.0f);

    const auto panel = getMeterPanelArea();
    g.setColour (panelColour);
    g.fillRoundedRectangle (panel, 6.0f);

    g.setColour (dimTextColour);
    g.setFont (makeFont (11.0f, true));
    g.drawText ("WIDTH BELOW " + juce::String (juce::roundToInt (freq)) + " Hz",
                panel.withHeight (meterHeadingHeight),
                juce::Justification::centred,
                true);

    // The 160-pixel panel leaves an area 124 wide and 102 high, starting 48 down. The heading
    // takes the top 24 of those, and the bars' values sit in the 16 just above the area.
    const auto meterArea = panel.reduced (meterAreaSideInset, 0.0f).withTrimmedTop (meterAreaTopInset).withTrimmedBottom (meterAreaBottomInset);
    const auto barWidth = meterBarWidth;

    const auto drawMeterBar = [&meterArea, &barWidth, &g] (float x, float value, const juce::String& label, juce::Colour colour)
    {
        // The 16 taken off hold the label under the bar, which leaves a track 86 high.
        const auto trackHeight = meterArea.getHeight() - 16.0f;
        const juce::Rectangle<float> track (x, meterArea.getY(), barWidth, trackHeight);

        g.setColour (backgroundColour);
        g.fillRoundedRectangle (track, 3.0f);

        // Only the bar is limited: a value of 140 fills the track while the text still says 140%.
        const auto level = juce::jlimit (0.0f, 1.0f, value / 100.0f);
        // The bar grows upwards from the track's bottom: at 25% its top is 64.5 below the track's
        // top, so 21.5 of the 86 are filled.
        const auto top = (meterArea.getY() + trackHeight) - trackHeight * level;
        g.setColour (colour);
        g.fillRoundedRectangle (track.withTop (top), 3.0f);

        g.setColour (textColour);
        g.setFont (makeFont (11.5f, true));
        g.drawText (juce::String (juce::roundToInt (value)) + "%",
                    juce::Rectangle<float> (x - 14.0f, meterArea.getY() - 16.0f, barWidth + 28.0f, 14.0f),
                    juce::Justification::centred,
                    true);

        g.setColour (dimTextColour);
        g.setFont (makeFont (10.5f, false));
        g.drawText (label,
                    juce::Rectangle<float> (x - 14.0f, meterArea.getY() + trackHeight + 2.0f, barWidth + 28.0f, 14.0f),
                    juce::Justification::centred,
                    true);
    };

    // Bars 32 wide at 20 and 72 leave gaps of 20 before, between and after them in the area's 124.
    // The warning colour follows the smoothed value, so it changes together with the bar.
    drawMeterBar (meterArea.getX() + 20.0f, smoothedIn, "IN", smoothedIn > meterWarningLevel ? warningColour : widthAccent);
    drawMeterBar (meterArea.getX() + 72.0f, smoothedOut, "OUT", freqAccent);
}

void BassmergeEditor::resized()
{
    // These positions are fixed, while the band and the meter panel are worked out from the
    // window's width. The row starts at 134, level with the panel.
    freqLabel.setBounds (20, 134, 130, 16);
    freqSlider.setBounds (20, 150, 130, 130);
    widthLabel.setBounds (160, 134, 130, 16);
    widthSlider.setBounds (160, 150, 130, 130);
    slopeLabel.setBounds (300, 134, 50, 16);
    slopeBox.setBounds (300, 154, 100, 26);
    listenButton.setBounds (300, 192, 100, 30);
}

//==============================================================================
void BassmergeEditor::mouseDown (const juce::MouseEvent& e)
{
    // The margin stretches the target to 46 to 122 vertically, which takes in the handle, as that
    // rises 8 above the band.
    if (! getBandArea().expanded (0.0f, bandHitMargin).contains (e.position))
    {
        dragging = false;
        return;
    }

    // Must be set before the call to mouseDrag below, which otherwise returns without doing
    // anything.
    dragging = true;

    if (auto* parameter = processorRef.parameters.getParameter (crossoverParameterId))
        parameter->beginChangeGesture();

    // Makes a plain click move the crossover to the pointer, inside the gesture just begun.
    mouseDrag (e);
}

void BassmergeEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    auto* parameter = processorRef.parameters.getParameter (crossoverParameterId);

    if (parameter == nullptr)
        return;

    // Only x counts, so the drag goes on when the pointer leaves the band above or below.
    const auto frequency = juce::jlimit (dragLowestFrequency, dragHighestFrequency, xToFrequency (e.position.x));
    // The host's side works in 0 to 1, so the frequency goes through the parameter's own range
    // first.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (frequency));
}

void BassmergeEditor::mouseUp (const juce::MouseEvent&)
{
    // A press outside the band is released here too, but it began no gesture, so none may be
    // ended.
    if (dragging)
        if (auto* parameter = processorRef.parameters.getParameter (crossoverParameterId))
            parameter->endChangeGesture();

    // Cleared so that the destructor doesn't end the same gesture a second time.
    dragging = false;
}

void BassmergeEditor::timerCallback()
{
    // Each tick covers 30% of the remaining distance: from 0 towards a steady 100 the bar goes 30,
    // 51, 65.7.
    smoothedIn = (processorRef.meterIn.load() - smoothedIn) * meterSmoothing + smoothedIn;
    smoothedOut = (processorRef.meterOut.load() - smoothedOut) * meterSmoothing + smoothedOut;
    // Repaints are clipped to this area, so whatever is drawn from the smoothed values has to stay
    // within it to be refreshed.
    repaint (getMeterPanelArea().expanded (meterRepaintMargin).toNearestInt());
}
