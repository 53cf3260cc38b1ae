/*
 * Checks the editor's drawing step by step against tables worked out by hand, and samples pixels
 * where blending matters. A PaintCase drives both sides: show puts its settings into the editor,
 * while expectedWindow and expectedKnob turn its figures into the expected steps. The window and
 * the knobs are recorded by calling their paint methods directly, so child components stay out of
 * the recordings; the snapshots render the whole editor. The last test writes a picture to disk
 * when an environment variable names a file, and is skipped otherwise.
 */
#include "EditorTestSupport.h"

using namespace EditorTesting;
using namespace ExpectedPalette;

namespace
{
    constexpr int bandTopRow = 62; // inside the band, above its texts

    const auto centredLeft = juce::Justification::centredLeft;
    const auto centredRight = juce::Justification::centredRight;
    const auto centred = juce::Justification::centred;

    /** A setting of the window, with what it must show worked out by hand at the width of 620. */
    struct PaintCase
    {
        const char* name;
        // freq in Hz and width in percent become parameter values; in and out are the displayed
        // meter readings in percent, set without smoothing.
        float freq, width, in, out;

        float xc; // 20 + ln (freq / 20) * 580 / ln 1000
        bool monoText;
        // Rises with the width: 20, 51 and 82 of 255 at 0, 100 and 200 %.
        juce::uint8 stereoAlpha;
        // The percentage is left out at the neutral width of 100.
        const char* stereoText;
        const char* heading;
        juce::Colour inColour;
        float inTop, outTop; // 268 - 86 * level, the level bars growing up from the tracks' bottom at 268
        // The texts show the reading itself, not the clipped bar: 150 gives "150%" although its
        // bar stops at the top of the track, 182.
        const char* inText;
        const char* outText;
        // One angle serves both knobs, so a case must pair a freq and a width at the same
        // position. 120 Hz goes with 100 % because both sit at 0.5, giving 1.2 pi + 0.8 pi = 2 pi;
        // the frequency knob is skewed, as 120 is not halfway between 20 and 500.
        float knobAngle; // where both knobs' value arcs end: 1.2 pi + 1.6 pi * position
    };

    const PaintCase paintCases[] = {
        { "defaults", 120.0f, 100.0f, 0.0f, 0.0f, 170.4426f, true, 0x33, "STEREO", "WIDTH BELOW 120 Hz", widthAccent, 268.0f, 268.0f, "0%", "0%", 6.2831853f },
        // 15 % exactly is not yet a warning.
        { "lowest", 20.0f, 0.0f, 15.0f, 50.0f, 20.0f, false, 0x14, "STEREO 0%", "WIDTH BELOW 20 Hz", widthAccent, 255.1f, 225.0f, "15%", "50%", 3.7699112f },
        // A reading past 100 fills the track; 42.5 rounds to the even 42.
        { "highest", 500.0f, 200.0f, 150.0f, 42.5f, 290.2684f, true, 0x52, "STEREO 200%", "WIDTH BELOW 500 Hz", warningColour, 182.0f, 231.45f, "150%", "42%", 8.7964594f },
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // PaintCase. Without it, failures would print the struct's raw bytes.
    void PrintTo (const PaintCase& c, std::ostream* os) { *os << c.name; }

    // The line is drawn on a whole pixel column, x rounded to the nearest, while the label is
    // centred on the unrounded x: 2k has its line at 407 and its label about 406.6667.
    struct GridLine
    {
        float x;
        int column;
        const char* label;
    };

    // x = 20 + ln (f / 20) * 580 / ln 1000 for 50 Hz to 10 kHz.
    const GridLine gridLines[] = {
        { 96.9351f, 97, "50" },   { 155.1342f, 155, "100" }, { 213.3333f, 213, "200" }, { 290.2684f, 290, "500" },
        { 348.4675f, 348, "1k" }, { 406.6667f, 407, "2k" },  { 483.6017f, 484, "5k" },  { 541.8009f, 542, "10k" },
    };

    // Lists the steps in painting order, since later ones cover earlier ones. The two regions
    // share the band's 580 pixels: at 120 Hz they are 150.4426 and 429.5574 wide. At 20 Hz the
    // mono region is 0 wide, yet its step stays in the table.
    std::vector<ExpectedDrawing> expectedWindow (const PaintCase& c)
    {
        const auto xc = c.xc;

        std::vector<ExpectedDrawing> table {
            Draw::fillAll (backgroundColour),
            Draw::text (textColour, 20.0f, true, "Bassmerge", { 20, 12, 200, 26 }, centredLeft),
            Draw::text (dimTextColour, 11.0f, false, "Quillfern", { 400, 12, 200, 26 }, centredRight),
            Draw::roundedRect (panelColour, { 20, 56, 580, 56 }, 4),
            Draw::rect (freqAccent.withAlpha ((juce::uint8) 0x38), { 20, 56, xc - 20, 56 }),
            Draw::rect (widthAccent.withAlpha (c.stereoAlpha), { xc, 56, 600 - xc, 56 }),
        };

        for (const auto& line : gridLines)
        {
            table.push_back (Draw::verticalLine (gridColour, line.column, 56, 112));
            table.push_back (Draw::text (dimTextColour, 10.5f, false, line.label, { line.x - 20, 114, 40, 14 }, centred));
        }

        // The box is inset by 6 pixels at both ends, from 26 to xc - 6. This optional step falls
        // in the middle of the order, which is why the table is built in two parts.
        if (c.monoText)
            table.push_back (Draw::text (freqAccent, 12.0f, true, "MONO", { 26, 56, xc - 32, 56 }, centredLeft));

        // The stereo text keeps 8 pixels from both ends of its region, and the divider and its
        // handle are centred on xc. The two meters mirror each other about the panel's centre at
        // 520, with tracks centred on 494 and 546. A reading of 0 puts the bar's top at 268 and
        // its height at 0.
        const std::vector<ExpectedDrawing> rest {
            Draw::text (widthAccent, 12.0f, true, c.stereoText, { xc + 8, 56, 584 - xc, 56 }, centredRight),
            Draw::rect (textColour, { xc - 1.5f, 52, 3, 64 }),
            Draw::roundedRect (textColour, { xc - 7, 48, 14, 10 }, 3),
            Draw::roundedOutline (outlineColour, { 20, 56, 580, 56 }, 4, 1),
            Draw::roundedRect (panelColour, { 440, 134, 160, 160 }, 6),
            Draw::text (dimTextColour, 11.0f, true, c.heading, { 440, 134, 160, 24 }, centred),

            Draw::roundedRect (backgroundColour, { 478, 182, 32, 86 }, 3),
            Draw::roundedRect (c.inColour, { 478, c.inTop, 32, 268 - c.inTop }, 3),
            Draw::text (textColour, 11.5f, true, c.inText, { 464, 166, 60, 14 }, centred),
            Draw::text (dimTextColour, 10.5f, false, "IN", { 464, 270, 60, 14 }, centred),

            Draw::roundedRect (backgroundColour, { 530, 182, 32, 86 }, 3),
            Draw::roundedRect (freqAccent, { 530, c.outTop, 32, 268 - c.outTop }, 3),
            Draw::text (textColour, 11.5f, true, c.outText, { 516, 166, 60, 14 }, centred),
            Draw::text (dimTextColour, 10.5f, false, "OUT", { 516, 270, 60, 14 }, centred),
        };

        table.insert (table.end(), rest.begin(), rest.end());
        return table;
    }

    // A knob of 130 x 130 with its 20-pixel value box below turns in the 130 x 110
    // above the box: 118 x 98 inside the 6-pixel margin, radius 49 about (65, 55).
    const KnobFigures editorKnob { { 65, 55 }, 46, { 30.7f, 20.7f, 68.6f, 68.6f }, { -2, -33.32f, 4, 17.64f } };
} // namespace

//==============================================================================
class EditorPaint : public EditorFixture
{
protected:
    void SetUp() override { openEditor(); }

    void show (const PaintCase& c)
    {
        setParameter (processor, "freq", c.freq);
        setParameter (processor, "width", c.width);
        // Written straight into the displayed state. A timer tick before the drawing would pull
        // both readings 30 % of the way towards the processor's meters.
        Inspector::setDisplayedReadings (*editor, c.in, c.out);
    }

    std::vector<DrawnStep> recordWindow()
    {
        return recordDrawing (editor->getLocalBounds(), [this] (juce::Graphics& g) { editor->paint (g); });
    }
};

// Adds the parameter to the existing fixture. WithParamInterface is used because EditorPaint
// already derives from testing::Test, which TestWithParam would bring in a second time.
class EditorPaintSettings : public EditorPaint, public testing::WithParamInterface<PaintCase>
{
};

TEST_P (EditorPaintSettings, WindowDrawsTheTableOfSteps)
{
    show (GetParam());
    EXPECT_TRUE (drawsAsTable (recordWindow(), expectedWindow (GetParam()), editor->getLocalBounds()));
}

TEST_P (EditorPaintSettings, KnobsDrawTheTableOfSteps)
{
    show (GetParam());

    const std::pair<juce::Slider*, juce::Colour> knobs[] = { { &Inspector::freqSlider (*editor), freqAccent },
                                                            { &Inspector::widthSlider (*editor), widthAccent } };

    for (const auto& [knob, fill] : knobs)
    {
        SCOPED_TRACE (fill == freqAccent ? "crossover knob" : "width knob");
        auto* slider = knob; // a structured binding can't be captured in C++17
        // Steps are in the slider's own coordinates, so one set of knob figures fits both knobs
        // wherever they sit. The value box is a child component and isn't recorded.
        const auto steps = recordDrawing (slider->getLocalBounds(), [slider] (juce::Graphics& g) { slider->paint (g); });
        EXPECT_TRUE (drawsAsTable (steps, expectedKnob (editorKnob, fill, GetParam().knobAngle), slider->getLocalBounds()));
    }
}

// Case names become test name suffixes, so they must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P (EditorSettings,
                          EditorPaintSettings,
                          testing::ValuesIn (paintCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (EditorPaint, MonoTextNeedsARegionWiderThan46Pixels)
{
    // Crossovers worked out by hand from the axis: 20 * 1000^(width / 580).
    const std::pair<float, bool> cases[] = {
        { 20.0f, false },    // no region at all
        { 34.5867f, false }, // 45.99 pixels
        { 34.5950f, true },  // 46.01 pixels
    };

    // The last two crossovers are 0.0083 Hz apart. A parameter that snapped to steps of 0.1 Hz
    // would turn both into 34.6 and lose the boundary.
    for (const auto& [hz, shown] : cases)
    {
        SCOPED_TRACE (hz);
        setParameter (processor, "freq", hz);

        const auto steps = recordWindow();
        // MONO is the one text in the window drawn in freqAccent, so kind and colour are enough to
        // find it.
        const auto mono = std::count_if (steps.begin(), steps.end(), [] (const DrawnStep& s) { return s.kind == DrawnStep::Kind::text && s.colour == freqAccent; });
        EXPECT_EQ (mono, shown ? 1 : 0);
    }
}

//==============================================================================
// Pixels where blending is the point: the regions' alpha over the band's panel fill.
TEST_F (EditorPaint, RegionsBlendOverTheBand)
{
    const std::pair<float, juce::uint8> cases[] = { { 0.0f, 0x14 }, { 100.0f, 0x33 }, { 200.0f, 0x52 } };

    for (const auto& [width, alpha] : cases)
    {
        SCOPED_TRACE (width);
        setParameter (processor, "width", width);
        const auto image = snapshot();
        // x 450 and x 60 lie on either side of the default crossover at 170.44 and clear of the
        // grid columns. One alpha step of 31 shifts the blue channel here by about 25, far beyond
        // the tolerance of 2.
        EXPECT_TRUE (coloursMatch (image.getPixelAt (450, bandTopRow), panelColour.overlaidWith (widthAccent.withAlpha (alpha))));
        EXPECT_TRUE (coloursMatch (image.getPixelAt (60, bandTopRow), panelColour.overlaidWith (freqAccent.withAlpha ((juce::uint8) 0x38))))
            << "the mono region keeps its alpha";
    }
}

//==============================================================================
// Renders the picture of the editor for the documentation when asked:
//   BASSMERGE_EDITOR_PNG=docs/editor.png xvfb-run -a <build>/tests/bassmerge_tests --gtest_filter=EditorPaint.PictureForTheDocumentation
TEST_F (EditorPaint, PictureForTheDocumentation)
{
    const auto target = juce::SystemStats::getEnvironmentVariable ("BASSMERGE_EDITOR_PNG", {});

    if (target.isEmpty())
        GTEST_SKIP() << "set BASSMERGE_EDITOR_PNG to a file name to write the picture";

    // Default settings with the meters settled on a wide input narrowed by the plug-in.
    editor->stopTimer();
    processor.meterIn = 38.0f;
    processor.meterOut = 6.0f;

    // After 40 ticks 0.7^40 of the gap is left, under a millionth, so the meters read 38 % and 6
    // %.
    for (int tick = 0; tick < 40; ++tick)
        Inspector::tick (*editor);

    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (target);
    // FileOutputStream opens an existing file at its end, so an old picture left in place would
    // have the new one appended to it.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (snapshot(), stream));
}
