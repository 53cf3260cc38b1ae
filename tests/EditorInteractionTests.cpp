/*
 * Sends mouse events and timer ticks straight to an open editor and checks what comes out:
 * gestures and values of the parameter, smoothed meter readings and repainted areas. The drag
 * tests listen to the processor as a host would, so they see the order of begin, value and end as
 * well as the final frequency. The timer tests stop the editor's own timer and call its callback
 * by hand, one exact step at a time.
 */
#include "EditorTestSupport.h"

using namespace EditorTesting;

//==============================================================================
class EditorDrag : public EditorFixture
{
protected:
    void SetUp() override { openEditor(); }

    // Listens from before SetUp opens the editor. As a member of the derived class it unregisters
    // before the base destroys the processor.
    ParameterEvents events { processor };
};

TEST_F (EditorDrag, PressesInsideTheHitRectangleStartADrag)
{
    struct Case
    {
        float x, y;
        bool starts;
    };

    // The band spans y 56 to 112; presses count 10 pixels above and under it.
    const Case cases[] = {
        { 20.0f, 80.0f, true },   { 19.9f, 80.0f, false }, { 599.9f, 80.0f, true },  { 600.0f, 80.0f, false },
        { 300.0f, 46.0f, true },  { 300.0f, 45.9f, false }, { 300.0f, 121.9f, true }, { 300.0f, 122.0f, false },
        { 300.0f, 200.0f, false },
    };

    // Left and top edges belong to the hit rectangle, right and bottom edges don't: x 20 and y 46
    // start a drag, x 600 and y 122 don't.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        events.clear();
        pressDragRelease (*editor, { { c.x, c.y } });
        // A value is sent even when it changes nothing: the press at 599.9 has already set 500 Hz
        // when the one at 300, 46 asks for 500 again.
        EXPECT_EQ (events.sequence(), c.starts ? "begin freq, value freq, end freq" : "");
    }
}

TEST_F (EditorDrag, SetsTheFrequencyUnderThePointerHeldTo20To500Hz)
{
    struct Case
    {
        float x, expectedHz;
    };

    // x = 20 + ln (f / 20) * 580 / ln 1000: 500 Hz lies at 290.27, and every press
    // right of it asks for 500 Hz.
    const Case cases[] = {
        { 20.0f, 20.0f },        { 170.4426f, 120.0f },  { 247.3776f, 300.0f },
        { 290.5f, 500.0f },      { 400.0f, 500.0f },     { 599.0f, 500.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        pressDragRelease (*editor, { { c.x, 80.0f } });
        EXPECT_NEAR (parameterValue (processor, "freq"), c.expectedHz, c.expectedHz * 1e-4f);
    }

    // Just left of 290.27 the upper limit must not act yet: x 290 gives 20 * 1000^(270 / 580),
    // about 498.4 Hz.
    pressDragRelease (*editor, { { 290.0f, 80.0f } });
    EXPECT_LT (parameterValue (processor, "freq"), 500.0f);
}

TEST_F (EditorDrag, KeepsFollowingXAnywhereUntilRelease)
{
    const std::vector<std::pair<juce::Point<float>, float>> path {
        { { 170.44f, 80.0f }, 120.0f }, // the press
        { { 290.27f, 300.0f }, 500.0f }, // under the band, in the meter row
        { { 900.0f, -50.0f }, 500.0f },  // outside the window, right and above
        { { -40.0f, 80.0f }, 20.0f },    // left of the window
    };

    const auto down = path.front().first;
    editor->mouseDown (mouseEvent (*editor, down, down));

    for (size_t i = 0; i < path.size(); ++i)
    {
        if (i > 0)
            editor->mouseDrag (mouseEvent (*editor, path[i].first, down));

        SCOPED_TRACE (i);
        EXPECT_NEAR (parameterValue (processor, "freq"), path[i].second, 0.05f);
    }

    editor->mouseUp (mouseEvent (*editor, path.back().first, down));
    // Four values for four points: one from the press and one from each drag, even from 500 to 500
    // Hz. The release adds none.
    EXPECT_EQ (events.sequence(), "begin freq, value freq, value freq, value freq, value freq, end freq");
    EXPECT_NEAR ((float) Inspector::freqSlider (*editor).getValue(), 20.0f, 0.05f) << "the knob follows the drag";
}

TEST_F (EditorDrag, APressOutsideIgnoresADragIntoTheBand)
{
    pressDragRelease (*editor, { { 300.0f, 200.0f }, { 300.0f, 80.0f }, { 100.0f, 80.0f } });

    EXPECT_EQ (events.sequence(), "");
    EXPECT_FLOAT_EQ (parameterValue (processor, "freq"), 120.0f);
}

TEST_F (EditorDrag, ClosingTheWindowMidDragEndsTheGesture)
{
    const juce::Point<float> down { 100.0f, 80.0f };
    editor->mouseDown (mouseEvent (*editor, down, down));
    // No mouseUp is sent, so the end of the gesture has to come from the editor's own teardown.
    closeEditor();

    EXPECT_EQ (events.sequence(), "begin freq, value freq, end freq");
}

//==============================================================================
class EditorTimer : public EditorFixture
{
protected:
    void SetUp() override
    {
        openEditor();
        editor->stopTimer(); // the ticks are driven by hand
    }
};

TEST_F (EditorTimer, DisplayedReadingsCloseThirtyPercentOfTheGapPerTick)
{
    processor.meterIn = 50.0f;
    processor.meterOut = 10.0f;

    // From 0, each tick adds 0.3 of the gap: 0.3 * 50 = 15, then 15 + 0.3 * 35 = 25.5, then 25.5 +
    // 0.3 * 24.5 = 32.85.
    const float expectedIn[] = { 15.0f, 25.5f, 32.85f };
    const float expectedOut[] = { 3.0f, 5.1f, 6.57f };

    for (int tick = 0; tick < 3; ++tick)
    {
        SCOPED_TRACE (tick + 1);
        Inspector::tick (*editor);
        EXPECT_NEAR (Inspector::smoothedIn (*editor), expectedIn[tick], 1e-4f);
        EXPECT_NEAR (Inspector::smoothedOut (*editor), expectedOut[tick], 1e-4f);
    }

    processor.meterIn = 0.0f;
    Inspector::tick (*editor);
    EXPECT_NEAR (Inspector::smoothedIn (*editor), 32.85f * 0.7f, 1e-4f) << "falls back the same way";
}

TEST_F (EditorTimer, EachTickRepaintsTheMeterPanelAndNothingElse)
{
    auto& recorder = recordRepaints();
    processor.meterIn = 50.0f;

    for (int tick = 0; tick < 3; ++tick) // the reading settles on the later ticks
    {
        SCOPED_TRACE (tick + 1);
        recorder.clear();
        Inspector::tick (*editor);

        EXPECT_EQ (recorder.wholeRepaints, 0);
        ASSERT_EQ (recorder.areas.size(), 1u);
        // The meter panel, 160 x 160 at 440, 134, grown by 4 pixels on every side.
        EXPECT_EQ (recorder.areas.front(), juce::Rectangle<int> (436, 130, 168, 168));
    }

    recorder.clear();
    processor.meterIn = 0.0f;
    processor.meterOut = 0.0f;
    // Displayed readings and meters both stand at 0, so this tick has no gap to close.
    Inspector::setDisplayedReadings (*editor, 0.0f, 0.0f);
    Inspector::tick (*editor);
    EXPECT_EQ (recorder.areas.size(), 1u) << "a tick repaints even when nothing changed";
}
