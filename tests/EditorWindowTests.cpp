#include "EditorTestSupport.h"
#include "support/FrameworkAssertions.h"

using namespace EditorTesting;

namespace
{
    juce::String valueBoxText (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
                return box->getText();

        return "<no value box>";
    }

    juce::String sliderStyleName (juce::Slider::SliderStyle style)
    {
        switch (style)
        {
            case juce::Slider::Rotary: return "Rotary";
            case juce::Slider::RotaryHorizontalDrag: return "RotaryHorizontalDrag";
            case juce::Slider::RotaryVerticalDrag: return "RotaryVerticalDrag";
            case juce::Slider::RotaryHorizontalVerticalDrag: return "RotaryHorizontalVerticalDrag";
            case juce::Slider::LinearHorizontal:
            case juce::Slider::LinearVertical:
            case juce::Slider::LinearBar:
            case juce::Slider::LinearBarVertical:
            case juce::Slider::IncDecButtons:
            case juce::Slider::TwoValueHorizontal:
            case juce::Slider::TwoValueVertical:
            case juce::Slider::ThreeValueHorizontal:
            case juce::Slider::ThreeValueVertical: break;
        }

        return "not rotary: style " + juce::String ((int) style);
    }

    juce::String textBoxName (juce::Slider::TextEntryBoxPosition position)
    {
        switch (position)
        {
            case juce::Slider::NoTextBox: return "none";
            case juce::Slider::TextBoxLeft: return "left";
            case juce::Slider::TextBoxRight: return "right";
            case juce::Slider::TextBoxAbove: return "above";
            case juce::Slider::TextBoxBelow: return "below";
        }

        return {};
    }

    /** A colour the control draws with, and whether it is set on the control itself. */
    juce::String colour (juce::Component& control, int colourId)
    {
        return describeColour (control.findColour (colourId)) + (control.isColourSpecified (colourId) ? " own" : " inherited");
    }

    /** What the window built a control with, in one line. */
    juce::String describeControl (juce::Component& control)
    {
        juce::String text;

        if (auto* slider = dynamic_cast<juce::Slider*> (&control))
            text << "slider " << sliderStyleName (slider->getSliderStyle()) << ", box " << textBoxName (slider->getTextBoxPosition())
                 << " " << slider->getTextBoxWidth() << " x " << slider->getTextBoxHeight() << (slider->isTextBoxEditable() ? " editable" : " read-only")
                 << ", fill " << colour (control, juce::Slider::rotarySliderFillColourId);
        else if (auto* label = dynamic_cast<juce::Label*> (&control))
            text << "label \"" << label->getText() << "\" " << describeFont (label->getFont()) << " " << describeJustification (label->getJustificationType())
                 << ", text " << colour (control, juce::Label::textColourId);
        else if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
        {
            text << "selector";

            for (int i = 0; i < box->getNumItems(); ++i)
                text << " " << box->getItemId (i) << " \"" << box->getItemText (i) << "\"";

            text << ", box " << colour (control, juce::ComboBox::backgroundColourId);
        }
        else if (auto* button = dynamic_cast<juce::TextButton*> (&control))
            text << "button \"" << button->getButtonText() << "\"" << (button->getClickingTogglesState() ? " toggles" : "")
                 << ", off " << colour (control, juce::TextButton::buttonColourId);

        if (auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*> (&control))
            text << ", tooltip \"" << tooltipClient->getTooltip() << "\"";

        return text;
    }

    struct OpeningCase
    {
        const char* name;
        float freq, slope, width;
        bool listen;
        const char* freqText;
        const char* widthText;
        const char* slopeText;
    };

    const OpeningCase openingCases[] = {
        { "defaults", 120.0f, 1.0f, 100.0f, false, "120 Hz", "100 %", "24 dB/oct" },
        { "changed", 250.0f, 2.0f, 150.0f, true, "250 Hz", "150 %", "48 dB/oct" },
        { "lowest", 20.0f, 0.0f, 0.0f, false, "20 Hz", "0 %", "12 dB/oct" },
    };
} // namespace

//==============================================================================
class EditorOpening : public EditorFixture, public testing::WithParamInterface<OpeningCase>
{
};

TEST_P (EditorOpening, ControlsShowTheParametersBeforeTheFirstPaint)
{
    const auto& c = GetParam();
    setParameter (processor, "freq", c.freq);
    setParameter (processor, "slope", c.slope);
    setParameter (processor, "width", c.width);
    setParameter (processor, "listen", c.listen ? 1.0f : 0.0f);

    auto& e = openEditor();

    EXPECT_FLOAT_EQ ((float) Inspector::freqSlider (e).getValue(), c.freq);
    EXPECT_EQ (valueBoxText (Inspector::freqSlider (e)), c.freqText);
    EXPECT_FLOAT_EQ ((float) Inspector::widthSlider (e).getValue(), c.width);
    EXPECT_EQ (valueBoxText (Inspector::widthSlider (e)), c.widthText);
    EXPECT_EQ (Inspector::slopeBox (e).getText(), c.slopeText);
    EXPECT_EQ (Inspector::listenButton (e).getToggleState(), c.listen);
}

INSTANTIATE_TEST_SUITE_P (EditorSettings,
                          EditorOpening,
                          testing::ValuesIn (openingCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

class EditorWindow : public EditorFixture
{
};

TEST_F (EditorWindow, IsAFixedSizeWindowWithItsMeterTimerRunning)
{
    auto& e = openEditor();

    EXPECT_EQ (e.getWidth(), 620);
    EXPECT_EQ (e.getHeight(), 314);
    EXPECT_FALSE (e.isResizable());
    EXPECT_TRUE (e.isTimerRunning());
    EXPECT_EQ (e.getTimerInterval(), 50);

    // A second request while the editor is open: JUCE 7 hands back the open editor,
    // JUCE 8 refuses with none, and asserts (this one is on purpose). Either way the
    // open editor stays the active one.
   #if JUCE_MAJOR_VERSION >= 8
    {
        frameworkAssertions::ExpectedAssertion secondRequest ("juce_AudioProcessor.cpp");
        EXPECT_EQ (processor.createEditorIfNeeded(), nullptr);
    }
   #else
    EXPECT_EQ (processor.createEditorIfNeeded(), &e);
   #endif
    EXPECT_EQ (processor.getActiveEditor(), &e);
}

TEST_F (EditorWindow, ControlsTakeTheirFixedBoundsWhateverTheSize)
{
    auto& e = openEditor();

    const std::tuple<const char*, juce::Component*, juce::Rectangle<int>> layout[] = {
        { "freqLabel", &Inspector::freqLabel (e), { 20, 134, 130, 16 } },
        { "freqSlider", &Inspector::freqSlider (e), { 20, 150, 130, 130 } },
        { "widthLabel", &Inspector::widthLabel (e), { 160, 134, 130, 16 } },
        { "widthSlider", &Inspector::widthSlider (e), { 160, 150, 130, 130 } },
        { "slopeLabel", &Inspector::slopeLabel (e), { 300, 134, 50, 16 } },
        { "slopeBox", &Inspector::slopeBox (e), { 300, 154, 100, 26 } },
        { "listenButton", &Inspector::listenButton (e), { 300, 192, 100, 30 } },
    };

    for (auto size : { juce::Point<int> (620, 314), juce::Point<int> (900, 500) })
    {
        e.setSize (size.x, size.y);

        for (const auto& [name, control, bounds] : layout)
        {
            SCOPED_TRACE (juce::String (name) + " at width " + juce::String (size.x));
            EXPECT_EQ (control->getBounds(), bounds);
        }
    }
}

TEST_F (EditorWindow, ControlsAreBuiltWithTheirSettings)
{
    auto& e = openEditor();

    // In the order the children stand, each added on top of those before it. Only
    // the knobs carry a colour of their own; the rest comes from the look-and-feel.
    const std::pair<juce::Component*, const char*> controls[] = {
        { &Inspector::freqSlider (e), "slider RotaryHorizontalVerticalDrag, box below 90 x 20 editable, fill 0xffff9f43 own, "
                                      "tooltip \"Everything below this frequency becomes mono\"" },
        { &Inspector::widthSlider (e), "slider RotaryHorizontalVerticalDrag, box below 90 x 20 editable, fill 0xff39c6f4 own, "
                                       "tooltip \"Stereo width of everything above the crossover (100% = unchanged)\"" },
        { &Inspector::freqLabel (e), "label \"BASSMERGE\" <Sans-Serif> 11 bold centred, text 0xff8a93a3 inherited, tooltip \"\"" },
        { &Inspector::widthLabel (e), "label \"WIDTH ABOVE\" <Sans-Serif> 11 bold centred, text 0xff8a93a3 inherited, tooltip \"\"" },
        { &Inspector::slopeLabel (e), "label \"SLOPE\" <Sans-Serif> 11 bold centred, text 0xff8a93a3 inherited, tooltip \"\"" },
        { &Inspector::slopeBox (e), "selector 1 \"12 dB/oct\" 2 \"24 dB/oct\" 3 \"48 dB/oct\", box 0xff252932 inherited, tooltip \"\"" },
        { &Inspector::listenButton (e), "button \"Listen\" toggles, off 0xff252932 inherited, tooltip \"Solo the low stereo content that's being removed\"" },
    };

    ASSERT_EQ (e.getNumChildComponents(), (int) std::size (controls));
    ASSERT_NE (dynamic_cast<BassmergeEditor::LookAndFeel*> (&e.getLookAndFeel()), nullptr);

    for (int i = 0; i < (int) std::size (controls); ++i)
    {
        const auto& [control, expected] = controls[i];
        SCOPED_TRACE (expected);
        EXPECT_EQ (e.getChildComponent (i), control) << "child " << i;
        EXPECT_EQ (describeControl (*control), expected);
        EXPECT_EQ (&control->getLookAndFeel(), &e.getLookAndFeel()) << "inherits the editor's look-and-feel";
    }
}

TEST_F (EditorWindow, ClosingDetachesTheLookAndFeelWhileTheControlsStillExist)
{
    /** A child that notes what its parent holds when it is told of a new look-and-feel. */
    struct Probe : public juce::Component
    {
        void lookAndFeelChanged() override
        {
            if (auto* parent = getParentComponent())
                changes.push_back ({ &getLookAndFeel(), parent->getNumChildComponents() });
        }

        std::vector<std::pair<juce::LookAndFeel*, int>> changes;
    };

    Probe probe;
    openEditor().addChildComponent (probe);
    probe.changes.clear();

    closeEditor();

    ASSERT_EQ (probe.changes.size(), 1u);
    EXPECT_EQ (probe.changes.front().first, &juce::LookAndFeel::getDefaultLookAndFeel());
    EXPECT_EQ (probe.changes.front().second, 8) << "the seven controls and the probe";
}

//==============================================================================
class EditorBindings : public EditorFixture
{
protected:
    void SetUp() override { openEditor(); }

    ParameterEvents events { processor };
};

TEST_F (EditorBindings, EachControlGestureIsOneHostGesture)
{
    const auto dragUp = [] (juce::Slider& knob)
    {
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        pressDragRelease (knob, { centre, centre.translated (0.0f, -20.0f), centre.translated (0.0f, -40.0f) });
    };

    const auto click = [] (juce::Button& button) { pressDragRelease (button, { button.getLocalBounds().getCentre().toFloat() }); };

    struct Case
    {
        const char* control;
        std::function<void()> gesture;
        const char* id;
        float lowest, highest; // where the parameter ends up
    };

    // In order, on one window: the second click turns listen off again.
    const Case cases[] = {
        { "freqSlider dragged up", [&] { dragUp (Inspector::freqSlider (*editor)); }, "freq", 121.0f, 500.0f },
        { "widthSlider dragged up", [&] { dragUp (Inspector::widthSlider (*editor)); }, "width", 101.0f, 200.0f },
        { "slopeBox set to its third item", [&] { Inspector::slopeBox (*editor).setSelectedItemIndex (2, juce::sendNotificationSync); }, "slope", 2.0f, 2.0f },
        { "listenButton clicked", [&] { click (Inspector::listenButton (*editor)); }, "listen", 1.0f, 1.0f },
        { "listenButton clicked again", [&] { click (Inspector::listenButton (*editor)); }, "listen", 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.control);
        events.clear();
        c.gesture();

        const juce::String id (c.id);
        EXPECT_EQ (events.gestures(), "begin " + id + ", value " + id + ", end " + id) << events.sequence();
        EXPECT_GE (parameterValue (processor, c.id), c.lowest);
        EXPECT_LE (parameterValue (processor, c.id), c.highest);
    }

    EXPECT_FALSE (Inspector::listenButton (*editor).getToggleState());
}

TEST_F (EditorBindings, DoubleClickReturnsAKnobToItsDefault)
{
    struct Knob
    {
        juce::Slider& slider;
        const char* id;
        float moved, defaultValue;
    };

    for (const auto& knob : { Knob { Inspector::freqSlider (*editor), "freq", 400.0f, 120.0f },
                              Knob { Inspector::widthSlider (*editor), "width", 30.0f, 100.0f } })
    {
        SCOPED_TRACE (knob.id);
        setParameter (processor, knob.id, knob.moved);
        events.clear();

        const auto centre = knob.slider.getLocalBounds().getCentre().toFloat();
        knob.slider.mouseDoubleClick (mouseEvent (knob.slider, centre, centre, 2));

        EXPECT_NEAR (parameterValue (processor, knob.id), knob.defaultValue, 1e-3f);
        EXPECT_NEAR ((float) knob.slider.getValue(), knob.defaultValue, 1e-3f);
        const auto id = juce::String (knob.id);
        EXPECT_EQ (events.sequence(), "begin " + id + ", value " + id + ", end " + id);
    }
}

TEST_F (EditorBindings, HostChangesMoveTheControls)
{
    setParameter (processor, "freq", 333.0f);
    setParameter (processor, "width", 42.0f);
    setParameter (processor, "slope", 0.0f);
    setParameter (processor, "listen", 1.0f);

    EXPECT_NEAR (Inspector::freqSlider (*editor).getValue(), 333.0, 1e-3);
    EXPECT_NEAR (Inspector::widthSlider (*editor).getValue(), 42.0, 1e-3);
    EXPECT_EQ (Inspector::slopeBox (*editor).getSelectedItemIndex(), 0);
    EXPECT_TRUE (Inspector::listenButton (*editor).getToggleState());
}

TEST_F (EditorBindings, KnobChangesRepaintTheWholeWindow)
{
    auto& recorder = recordRepaints();

    for (const char* id : { "freq", "width" })
    {
        SCOPED_TRACE (id);
        recorder.clear();
        setParameter (processor, id, 77.0f);
        EXPECT_EQ (recorder.wholeRepaints, 1);
    }

    recorder.clear();
    setParameter (processor, "slope", 2.0f);
    EXPECT_EQ (recorder.wholeRepaints, 0) << "only the knobs' values are drawn by the window itself";
}
