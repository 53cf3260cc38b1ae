/*
 * Checks the plugin editor in three groups: what it shows on opening, its window and layout, and
 * the two-way link between controls and processor parameters. The tests open the editor through
 * EditorFixture and reach its controls through Inspector. Order matters: the opening tests set the
 * parameters first and open afterwards, while the EditorBindings tests open in SetUp and change
 * things later. There the user's side is judged by the log of begin, value and end that
 * ParameterEvents keeps, and the host's side by the state of the controls and the repaints they
 * cause.
 */
#include "EditorTestSupport.h"

using namespace EditorTesting;

namespace
{
    // JUCE keeps a slider's value box as a private child label, so it is found by type among the
    // children. The first label wins.
    juce::String valueBoxText (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
                return box->getText();

        // No expected text equals this, so a slider without a box fails the comparison with a
        // readable message.
        return "<no value box>";
    }

    struct OpeningCase
    {
        // Also becomes part of the test's name, where GoogleTest accepts only letters, digits and
        // underscores.
        const char* name;
        // Plain values, not normalised ones. The slope is the index of the choice, so 1.0 stands
        // for "24 dB/oct".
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
    // Set before the editor exists, so the controls must pick the values up while it is being
    // built. Setting them after openEditor would test change notifications instead.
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
    // In milliseconds, so the timer fires about 20 times a second.
    EXPECT_EQ (e.getTimerInterval(), 50);
    EXPECT_EQ (processor.getActiveEditor(), &e) << "the processor must know its open editor";
}

TEST_F (EditorWindow, ControlsTakeTheirFixedBoundsWhateverTheSize)
{
    auto& e = openEditor();

    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> layout {
        { &Inspector::freqLabel (e), { 20, 134, 130, 16 } },   { &Inspector::freqSlider (e), { 20, 150, 130, 130 } },
        { &Inspector::widthLabel (e), { 160, 134, 130, 16 } }, { &Inspector::widthSlider (e), { 160, 150, 130, 130 } },
        { &Inspector::slopeLabel (e), { 300, 134, 50, 16 } },  { &Inspector::slopeBox (e), { 300, 154, 100, 26 } },
        { &Inspector::listenButton (e), { 300, 192, 100, 30 } },
    };

    // The first size is the one the editor opens with. The second is larger both ways, so a
    // control placed relative to the window's edges or scaled with it would leave its expected
    // bounds.
    for (auto size : { juce::Point<int> (620, 314), juce::Point<int> (900, 500) })
    {
        e.setSize (size.x, size.y);

        for (const auto& [control, bounds] : layout)
        {
            SCOPED_TRACE (control->getName() + " at width " + juce::String (size.x));
            EXPECT_EQ (control->getBounds(), bounds);
        }
    }
}

TEST_F (EditorWindow, LabelsAndSelectorCarryTheirTexts)
{
    auto& e = openEditor();

    EXPECT_EQ (Inspector::freqLabel (e).getText(), "BASSMERGE");
    EXPECT_EQ (Inspector::widthLabel (e).getText(), "WIDTH ABOVE");
    EXPECT_EQ (Inspector::slopeLabel (e).getText(), "SLOPE");
    EXPECT_EQ (Inspector::listenButton (e).getButtonText(), "Listen");

    auto& box = Inspector::slopeBox (e);
    // Fatal, because the loop below reads items 0 to 2.
    ASSERT_EQ (box.getNumItems(), 3);

    for (int i = 0; i < 3; ++i)
    {
        // Ids are one above the index because JUCE reserves id 0 for "nothing selected".
        EXPECT_EQ (box.getItemId (i), i + 1);
        EXPECT_EQ (box.getItemText (i), juce::StringArray ({ "12 dB/oct", "24 dB/oct", "48 dB/oct" })[i]);
    }
}

//==============================================================================
class EditorBindings : public EditorFixture
{
protected:
    void SetUp() override { openEditor(); }

    // Constructed before SetUp runs, so anything the editor sent to the parameters while opening
    // would already stand in the log and break the exact sequences below.
    ParameterEvents events { processor };
};

TEST_F (EditorBindings, DraggingAKnobIsOneGesture)
{
    auto& knob = Inspector::freqSlider (*editor);
    const auto centre = knob.getLocalBounds().getCentre().toFloat();

    // Screen coordinates grow downwards, so the negative offsets drag the knob up, which raises
    // its value.
    pressDragRelease (knob, { centre, centre.translated (0.0f, -20.0f), centre.translated (0.0f, -40.0f) });

    const auto sequence = events.sequence();
    EXPECT_TRUE (sequence.startsWith ("begin freq, value freq")) << sequence;
    EXPECT_TRUE (sequence.endsWith ("value freq, end freq")) << sequence;
    // The number of value events is left open. "begin freq, value freq, value freq, end freq"
    // shrinks to "begin freq, end freq", while a drag split into two gestures would leave a second
    // begin and end behind.
    EXPECT_EQ (sequence.replace ("value freq, ", ""), "begin freq, end freq") << sequence;
    EXPECT_GT (parameterValue (processor, "freq"), 120.0f);
}

TEST_F (EditorBindings, ChoosingASlopeIsOneGesture)
{
    // The synchronous notification reaches the parameter before the call returns, so the log can
    // be read at once. Index 2 is the third item, "48 dB/oct".
    Inspector::slopeBox (*editor).setSelectedItemIndex (2, juce::sendNotificationSync);

    EXPECT_EQ (events.sequence(), "begin slope, value slope, end slope");
    EXPECT_EQ (parameterValue (processor, "slope"), 2.0f);
}

TEST_F (EditorBindings, ClickingListenTogglesItAsOneGesture)
{
    auto& button = Inspector::listenButton (*editor);
    const auto centre = button.getLocalBounds().getCentre().toFloat();

    pressDragRelease (button, { centre });
    EXPECT_EQ (events.sequence(), "begin listen, value listen, end listen");
    EXPECT_EQ (parameterValue (processor, "listen"), 1.0f);
    EXPECT_TRUE (button.getToggleState());

    // Without this the second click's events would be appended to those of the first.
    events.clear();
    pressDragRelease (button, { centre });
    EXPECT_EQ (events.sequence(), "begin listen, value listen, end listen");
    EXPECT_EQ (parameterValue (processor, "listen"), 0.0f);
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
        // Moves the knob off its default first, otherwise the double-click would have nothing to
        // change.
        setParameter (processor, knob.id, knob.moved);
        // Drops the events of the move above, so the sequence holds those of the double-click
        // alone.
        events.clear();

        const auto centre = knob.slider.getLocalBounds().getCentre().toFloat();
        // Calls the handler directly with a click count of 2, so no real timing between clicks is
        // involved.
        knob.slider.mouseDoubleClick (mouseEvent (knob.slider, centre, centre, 2));

        EXPECT_NEAR (parameterValue (processor, knob.id), knob.defaultValue, 1e-3f);
        EXPECT_NEAR ((float) knob.slider.getValue(), knob.defaultValue, 1e-3f);
        const auto id = juce::String (knob.id);
        EXPECT_EQ (events.sequence(), "begin " + id + ", value " + id + ", end " + id);
    }
}

// The opposite direction to the gesture tests: the parameter changes and the control follows. All
// four values differ from the defaults, so a control that stayed put would fail.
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
        // 77 is inside both ranges and differs from both defaults, 120 and 100, so it is a real
        // change for either knob. The count must be exactly one: none would leave a stale drawing,
        // and two would be wasted work.
        setParameter (processor, id, 77.0f);
        EXPECT_EQ (recorder.wholeRepaints, 1);
    }

    recorder.clear();
    setParameter (processor, "slope", 2.0f);
    EXPECT_EQ (recorder.wholeRepaints, 0) << "only the knobs' values are drawn by the window itself";
}
