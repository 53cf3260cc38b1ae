#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

//==============================================================================
/** A font of the default typeface, as the tests expect the editor's texts to be set. */
juce::Font defaultTypefaceFont (float height, bool bold);

/** e.g. "<Sans-Serif> 11 bold". */
juce::String describeFont (const juce::Font& font);

/** e.g. "0xff14161b". */
juce::String describeColour (juce::Colour colour);

/** e.g. "centredLeft". */
juce::String describeJustification (juce::Justification justification);

//==============================================================================
/** One drawing operation as it reached the graphics context, in device pixels.

    A stroke, a rounded rectangle or an ellipse arrives as the path that fills it,
    and a text as its glyphs, with neither its rectangle nor its justification:
    that is all JUCE 7 gives a context. JUCE 8's newer shape calls are left to
    their defaults, which come down to the same paths.
*/
struct DrawnStep
{
    enum class Kind
    {
        rectangle,
        path,
        text,
        line,
        image
    };

    Kind kind = Kind::rectangle;
    juce::Colour colour;
    juce::Rectangle<float> bounds; // the rectangle, the path's or image's bounds, or the text's span on its baseline
    juce::Path path;

    juce::String text; // read back from the glyphs, spaces included
    juce::String typeface;
    float fontHeight = 0.0f;
    int fontStyle = 0;
    std::vector<int> glyphs;
    std::vector<juce::Point<float>> glyphOrigins;

    juce::String describe() const;
};

//==============================================================================
/** A graphics context that draws nothing and logs every fill, stroke and text. */
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    explicit RecordingContext (juce::Rectangle<int> deviceClip);

    std::vector<DrawnStep> steps;

    /** Off, texts keep their glyph numbers without being read back into characters. */
    bool readsGlyphs = true;

    //==============================================================================
    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int>) override;
    void addTransform (const juce::AffineTransform&) override;

   #if JUCE_MAJOR_VERSION >= 8
    float getPhysicalPixelScaleFactor() const override { return 1.0f; }
   #else
    float getPhysicalPixelScaleFactor() override { return 1.0f; }
   #endif

    bool clipToRectangle (const juce::Rectangle<int>&) override;
    bool clipToRectangleList (const juce::RectangleList<int>&) override;
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override {}
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects (const juce::Rectangle<int>&) override { return true; }
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override { return false; }

    void saveState() override;
    void restoreState() override;
    void beginTransparencyLayer (float) override { saveState(); }
    void endTransparencyLayer() override { restoreState(); }

    void setFill (const juce::FillType&) override;
    void setOpacity (float) override;
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}

    void fillRect (const juce::Rectangle<int>&, bool) override;
    void fillRect (const juce::Rectangle<float>&) override;
    void fillRectList (const juce::RectangleList<float>&) override;
    void fillPath (const juce::Path&, const juce::AffineTransform&) override;
    void drawImage (const juce::Image&, const juce::AffineTransform&) override;
    void drawLine (const juce::Line<float>&) override;

    void setFont (const juce::Font&) override;
    const juce::Font& getFont() override { return state.font; }

   #if JUCE_MAJOR_VERSION >= 8
    void drawGlyphs (juce::Span<const uint16_t>, juce::Span<const juce::Point<float>>, const juce::AffineTransform&) override;
    std::unique_ptr<juce::ImageType> getPreferredImageTypeForTemporaryImages() const override;
    uint64_t getFrameId() const override { return 0; }
   #else
    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;
   #endif

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::Rectangle<int> clip;
        juce::Colour colour;
        float opacity = 1.0f;
        juce::Font font = defaultTypefaceFont (12.0f, false);
    };

    struct GlyphShape
    {
        juce::juce_wchar character;
        float advance;
    };

    DrawnStep& addStep (DrawnStep::Kind kind, juce::Rectangle<float> bounds);
    void addGlyph (int glyphNumber, juce::Point<float> origin);
    const std::map<int, GlyphShape>& glyphShapesOf (const juce::Font& font);

    State state;
    std::vector<State> savedStates;
    bool textRunOpen = false;
    std::map<juce::String, std::map<int, GlyphShape>> glyphShapes;
};

//==============================================================================
/** The steps that a painter draws, recorded on an area of the given size. */
std::vector<DrawnStep> recordDrawing (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& paint);

/** One row of a table of expected drawing: what it stands for, and the one call
    that draws it. Each row is replayed through its own recorder, so the table's
    steps come from the framework's drawing of the literal figures in the row.
*/
struct ExpectedDrawing
{
    juce::String label;
    std::function<void (juce::Graphics&)> draw;
};

/** Success when the steps are the table's, in its order. */
testing::AssertionResult drawsAsTable (const std::vector<DrawnStep>& actual,
                                       const std::vector<ExpectedDrawing>& table,
                                       juce::Rectangle<int> area);

namespace Draw
{
    ExpectedDrawing fillAll (juce::Colour colour);
    ExpectedDrawing rect (juce::Colour colour, juce::Rectangle<float> area);
    ExpectedDrawing roundedRect (juce::Colour colour, juce::Rectangle<float> area, float cornerSize);
    ExpectedDrawing roundedOutline (juce::Colour colour, juce::Rectangle<float> area, float cornerSize, float thickness);
    ExpectedDrawing verticalLine (juce::Colour colour, int x, float top, float bottom);
    ExpectedDrawing text (juce::Colour colour,
                          float fontHeight,
                          bool bold,
                          const juce::String& text,
                          juce::Rectangle<float> area,
                          juce::Justification justification);
    ExpectedDrawing arc (juce::Colour colour,
                         juce::Point<float> centre,
                         float radius,
                         float fromAngle,
                         float toAngle,
                         const juce::PathStrokeType& stroke);
    ExpectedDrawing ellipse (juce::Colour colour, juce::Rectangle<float> area);

    /** A rounded bar about the origin, turned by the angle and moved to the centre. */
    ExpectedDrawing turnedBar (juce::Colour colour,
                               juce::Rectangle<float> bar,
                               float cornerSize,
                               float angle,
                               juce::Point<float> centre);
} // namespace Draw
