#include "EditorTestSupport.h"

using namespace EditorTesting;
using namespace EditorStyle;

namespace
{
    constexpr int bandRow = 100;      // inside the band, clear of its texts
    constexpr int bandTopRow = 62;    // inside the band, above its texts
    constexpr int inBarColumn = 494;  // middle of the IN track (478 to 510)
    constexpr int outBarColumn = 546; // middle of the OUT track (530 to 562)
    constexpr int barFootRow = 264;   // just above the tracks' bottom at 268

    /** Pixels in an area that carry the opaque orange of the band's texts. */
    int countMonoTextPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() >= 0xc0 && c.getBlue() < 0x90)
                    ++count;

        return count;
    }
} // namespace

//==============================================================================
class EditorPaint : public EditorFixture
{
protected:
    void SetUp() override { openEditor(); }
};

TEST_F (EditorPaint, BackgroundAndRegionsAtTheDefaults)
{
    const auto image = snapshot();

    for (auto p : { juce::Point<int> (5, 5), juce::Point<int> (420, 300), juce::Point<int> (610, 120) })
        EXPECT_TRUE (coloursMatch (image.getPixelAt (p.x, p.y), backgroundColour)) << p.toString();

    EXPECT_TRUE (coloursMatch (image.getPixelAt (60, bandTopRow), panelColour.overlaidWith (freqAccent.withAlpha ((juce::uint8) 0x38))));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (450, bandTopRow), panelColour.overlaidWith (widthAccent.withAlpha ((juce::uint8) 0x33))));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (520, 200), panelColour)) << "meter panel, between the bars";
}

TEST_F (EditorPaint, StereoRegionAlphaFollowsTheWidth)
{
    const std::pair<float, juce::uint8> cases[] = { { 0.0f, 0x14 }, { 100.0f, 0x33 }, { 200.0f, 0x52 } };

    for (const auto& [width, alpha] : cases)
    {
        SCOPED_TRACE (width);
        setParameter (processor, "width", width);
        const auto image = snapshot();
        EXPECT_TRUE (coloursMatch (image.getPixelAt (450, bandTopRow), panelColour.overlaidWith (widthAccent.withAlpha (alpha))));
        EXPECT_TRUE (coloursMatch (image.getPixelAt (60, bandTopRow), panelColour.overlaidWith (freqAccent.withAlpha ((juce::uint8) 0x38))))
            << "the mono region keeps its alpha";
    }
}

TEST_F (EditorPaint, GridLinesStandInTheirPixelColumns)
{
    const auto image = snapshot();

    for (int column : { 97, 155, 213, 290, 348, 407, 484, 542 })
    {
        SCOPED_TRACE (column);
        EXPECT_TRUE (coloursMatch (image.getPixelAt (column, bandRow), gridColour, 0));
        EXPECT_FALSE (coloursMatch (image.getPixelAt (column + 1, bandRow), gridColour));
        EXPECT_FALSE (coloursMatch (image.getPixelAt (column - 1, bandRow), gridColour));
    }
}

TEST_F (EditorPaint, CrossoverMarkerStandsAtTheCrossover)
{
    const auto defaultColumn = juce::roundToInt (editor->frequencyToX (120.0f));

    for (float hz : { 120.0f, 300.0f, 500.0f })
    {
        SCOPED_TRACE (hz);
        setParameter (processor, "freq", hz);
        const auto image = snapshot();
        const auto column = juce::roundToInt (editor->frequencyToX (hz));

        EXPECT_TRUE (coloursMatch (image.getPixelAt (column, bandRow), textColour, 0)) << "marker";
        EXPECT_TRUE (coloursMatch (image.getPixelAt (column, 50), textColour, 0)) << "handle above the band";
        EXPECT_FALSE (coloursMatch (image.getPixelAt (column + 3, bandRow), textColour)) << "3 pixels wide";

        if (column != defaultColumn)
        {
            EXPECT_FALSE (coloursMatch (image.getPixelAt (defaultColumn, bandRow), textColour));
        }
    }
}

TEST_F (EditorPaint, MonoTextOnlyWhenTheMonoRegionIsWiderThan46Pixels)
{
    // 34 Hz gives a mono region about 44.6 pixels wide, 36 Hz about 49.4.
    const std::pair<float, bool> cases[] = { { 20.0f, false }, { 34.0f, false }, { 36.0f, true }, { 120.0f, true } };

    for (const auto& [hz, shown] : cases)
    {
        SCOPED_TRACE (hz);
        setParameter (processor, "freq", hz);
        const auto xc = editor->frequencyToX (hz);
        const auto textArea = juce::Rectangle<int> (21, 60, juce::jmax (0, (int) xc - 3 - 21), 48);

        const auto pixels = countMonoTextPixels (snapshot(), textArea);
        EXPECT_EQ (pixels > 0, shown) << pixels << " text pixels";
    }
}

TEST_F (EditorPaint, MeterBarsTakeTheirColoursAndGrowFromTheBottom)
{
    struct Case
    {
        float in, out;
        juce::Colour inColour, outColour;
    };

    const Case cases[] = {
        { 15.0f, 0.0f, widthAccent, backgroundColour }, // 15 % exactly is not a warning; 0 leaves the track
        { 15.5f, 80.0f, warningColour, freqAccent },
        { 150.0f, 150.0f, warningColour, freqAccent },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.in) + " / " + juce::String (c.out));
        Inspector::setDisplayedReadings (*editor, c.in, c.out);
        const auto image = snapshot();
        EXPECT_TRUE (coloursMatch (image.getPixelAt (inBarColumn, barFootRow), c.inColour)) << "IN";
        EXPECT_TRUE (coloursMatch (image.getPixelAt (outBarColumn, barFootRow), c.outColour)) << "OUT";
    }

    // Half a reading fills the lower half of the 86-pixel track, up to y 225.
    Inspector::setDisplayedReadings (*editor, 50.0f, 50.0f);
    const auto image = snapshot();

    for (int column : { inBarColumn, outBarColumn })
    {
        SCOPED_TRACE (column);
        EXPECT_FALSE (coloursMatch (image.getPixelAt (column, 227), backgroundColour));
        EXPECT_TRUE (coloursMatch (image.getPixelAt (column, 223), backgroundColour));
    }

    Inspector::setDisplayedReadings (*editor, 150.0f, 0.0f);
    EXPECT_TRUE (coloursMatch (snapshot().getPixelAt (inBarColumn, 186), warningColour)) << "150 % fills the track";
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

    for (int tick = 0; tick < 40; ++tick)
        Inspector::tick (*editor);

    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (target);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (snapshot(), stream));
}
