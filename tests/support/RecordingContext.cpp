/*
 * Records what a paint routine draws as a list of steps in device coordinates, and compares that
 * list with a table of expected drawings. A juce::Graphics draws into a RecordingContext, which
 * turns its calls into steps using the current transform, colour, opacity and font, and gathers
 * neighbouring glyphs into readable text runs. The functions in Draw build table rows whose
 * drawing code runs through the same kind of context, so expected and actual steps pass through
 * the same framework code. drawsAsTable() then compares the two lists in order, and the describe
 * functions word the failure message.
 */
#include "RecordingContext.h"

#include <cmath>

//==============================================================================
juce::Font defaultTypefaceFont (float height, bool bold)
{
    // The font is asked for by the framework's generic sans-serif name, so the platform chooses
    // the actual typeface.
    const auto style = bold ? juce::Font::bold : juce::Font::plain;

    // JUCE 8 deprecates the constructors that take the font's properties one by one.
   #if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), height, style));
   #else
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, style);
   #endif
}

namespace
{
    juce::String number (float value)
    {
        auto text = juce::String (value, 2);

        // The test for a point keeps the zeros of a whole number: "100.00" shrinks to "100.0",
        // "100." and "100", then the loop stops. "1.50" ends as "1.5".
        while (text.containsChar ('.') && (text.endsWithChar ('0') || text.endsWithChar ('.')))
            text = text.dropLastCharacters (1);

        return text;
    }

    juce::String describeRectangle (juce::Rectangle<float> r)
    {
        return "(" + number (r.getX()) + ", " + number (r.getY()) + ", " + number (r.getWidth()) + ", " + number (r.getHeight()) + ")";
    }

    // Each word brings its own leading space, so callers append the result straight after the
    // height: "12" becomes "12 bold italic", or "12 plain" when no flag is set.
    juce::String describeStyle (int style)
    {
        juce::String text;

        if ((style & juce::Font::bold) != 0)
            text << " bold";

        if ((style & juce::Font::italic) != 0)
            text << " italic";

        if ((style & juce::Font::underlined) != 0)
            text << " underlined";

        return text.isEmpty() ? " plain" : text;
    }

    // The limit itself still counts as near. A NaN is near nothing, not even another NaN, so a NaN
    // coordinate shows up as a difference.
    bool near (float a, float b, float tolerance) { return std::abs (a - b) <= tolerance; }

    bool near (juce::Rectangle<float> a, juce::Rectangle<float> b, float tolerance)
    {
        return near (a.getX(), b.getX(), tolerance) && near (a.getY(), b.getY(), tolerance)
            && near (a.getWidth(), b.getWidth(), tolerance) && near (a.getHeight(), b.getHeight(), tolerance);
    }

    /** The same elements in the same order, every point within the tolerance. */
    bool sameShape (const juce::Path& a, const juce::Path& b, float tolerance)
    {
        // The winding rule decides which enclosed areas are filled, so equal outlines under
        // different rules can look different.
        if (a.isUsingNonZeroWinding() != b.isUsingNonZeroWinding())
            return false;

        juce::Path::Iterator ia (a), ib (b);

        while (true)
        {
            // Both iterators advance before either result is tested, which keeps them on the same
            // element. If one path ends first the results differ and the shapes do not match; if
            // both end together, every element has matched.
            const auto moreA = ia.next();
            const auto moreB = ib.next();

            if (moreA != moreB)
                return false;

            if (! moreA)
                return true;

            if (ia.elementType != ib.elementType)
                return false;

            for (auto [p, q] : { std::pair (ia.x1, ib.x1), { ia.y1, ib.y1 }, { ia.x2, ib.x2 }, { ia.y2, ib.y2 }, { ia.x3, ib.x3 }, { ia.y3, ib.y3 } })
                if (! near (p, q, tolerance))
                    return false;
        }
    }
} // namespace

juce::String describeColour (juce::Colour c)
{
    // Hex text has no leading zeros, so the padding restores the alpha digits of a transparent
    // colour: 0x00ff0000 gives "ff0000", then "00ff0000".
    return "0x" + juce::String::toHexString ((juce::int64) c.getARGB()).paddedLeft ('0', 8);
}

juce::String describeFont (const juce::Font& font)
{
    return font.getTypefaceName() + " " + number (font.getHeight()) + describeStyle (font.getStyleFlags());
}

juce::String describeJustification (juce::Justification j)
{
    const std::pair<int, const char*> names[] = {
        { juce::Justification::centred, "centred" },
        { juce::Justification::centredLeft, "centredLeft" },
        { juce::Justification::centredRight, "centredRight" },
        { juce::Justification::centredTop, "centredTop" },
        { juce::Justification::centredBottom, "centredBottom" },
        { juce::Justification::topLeft, "topLeft" },
        { juce::Justification::left, "left" },
    };

    // Flags must match a row exactly. A combination without a row falls through to its number, so
    // plain right justification reads "justification 2".
    for (const auto& [flags, name] : names)
        if (j.getFlags() == flags)
            return name;

    return "justification " + juce::String (j.getFlags());
}

//==============================================================================
juce::String DrawnStep::describe() const
{
    const auto colourText = describeColour (colour);

    switch (kind)
    {
        case Kind::rectangle: return "rect " + colourText + " " + describeRectangle (bounds);
        case Kind::path: return "path " + colourText + " bounds " + describeRectangle (bounds);
        case Kind::line: return "line " + colourText + " " + describeRectangle (bounds);
        case Kind::image: return "image " + describeRectangle (bounds);
        case Kind::text:
            // For text, bounds holds the start of the run, its baseline as y and the end of the
            // last glyph as right edge. The height is zero and is not printed.
            return "text \"" + text + "\" " + typeface + " " + number (fontHeight) + describeStyle (fontStyle) + " " + colourText
                 + " from (" + number (bounds.getX()) + ", " + number (bounds.getY()) + ") to " + number (bounds.getRight());
    }

    return {};
}

namespace
{
    /** What differs between two steps, positions compared within the tolerance; empty when nothing does. */
    juce::String differenceBetween (const DrawnStep& expected, const DrawnStep& actual, float tolerance)
    {
        // The checks run from the general to the particular and the first mismatch names the
        // difference. The kind comes first because the later fields mean different things for
        // different kinds.
        if (expected.kind != actual.kind)
            return "kind";

        // This check also protects the loop over glyph origins below: addGlyph() appends one
        // number and one origin together, so equal glyph lists mean origin lists of equal length.
        if (expected.text != actual.text || expected.glyphs != actual.glyphs)
            return "text";

        // The height has its own, tighter limit. Under the tolerance for positions, a height of
        // 12.005 would pass for 12; here it is reported as a font difference.
        if (expected.typeface != actual.typeface || ! near (expected.fontHeight, actual.fontHeight, 1.0e-4f) || expected.fontStyle != actual.fontStyle)
            return "font";

        if (expected.colour != actual.colour)
            return "colour";

        if (! near (expected.bounds, actual.bounds, tolerance))
            return "bounds";

        if (! sameShape (expected.path, actual.path, tolerance))
            return "shape";

        for (size_t i = 0; i < expected.glyphOrigins.size(); ++i)
            if (! near (expected.glyphOrigins[i].x, actual.glyphOrigins[i].x, tolerance) || ! near (expected.glyphOrigins[i].y, actual.glyphOrigins[i].y, tolerance))
                return "glyph positions";

        return {};
    }
} // namespace

//==============================================================================
RecordingContext::RecordingContext (juce::Rectangle<int> deviceClip)
{
    // The initial clip is the whole drawing area, and it is what Graphics::fillAll() fills.
    // Recorded steps are not cut to the clip.
    state.clip = deviceClip;
}

void RecordingContext::setOrigin (juce::Point<int> origin)
{
    addTransform (juce::AffineTransform::translation (origin.toFloat()));
}

void RecordingContext::addTransform (const juce::AffineTransform& t)
{
    // The new transform acts on a point first and the existing one after it. With a scale by 2 in
    // place, a new origin at (10, 0) takes the point (0, 0) to (10, 0) and then to (20, 0).
    state.transform = t.followedBy (state.transform);
}

bool RecordingContext::clipToRectangle (const juce::Rectangle<int>& r)
{
    // The clip is kept in device space, so the rectangle is transformed before it is intersected.
    // Rounding outwards keeps partly covered pixels, and a rotated rectangle counts as its
    // bounding box.
    state.clip = state.clip.getIntersection (r.toFloat().transformedBy (state.transform).getSmallestIntegerContainer());
    return ! state.clip.isEmpty();
}

bool RecordingContext::clipToRectangleList (const juce::RectangleList<int>& list)
{
    // Only the box around the list is used: rectangles (0, 0, 10, 10) and (30, 0, 10, 10) clip to
    // (0, 0, 40, 10), gap included.
    return clipToRectangle (list.getBounds());
}

juce::Rectangle<int> RecordingContext::getClipBounds() const
{
    // Callers expect the clip in their own coordinates, so the device clip goes back through the
    // inverse transform. After a move by (10, 20), a device clip of (10, 20, 100, 50) reads as (0,
    // 0, 100, 50).
    return state.clip.toFloat().transformedBy (state.transform.inverted()).getSmallestIntegerContainer();
}

void RecordingContext::saveState()
{
    savedStates.push_back (state);
}

void RecordingContext::restoreState()
{
    // A restore without a matching save leaves the state as it is, since back() on an empty vector
    // is undefined.
    if (savedStates.empty())
        return;

    state = savedStates.back();
    savedStates.pop_back();
}

void RecordingContext::setFill (const juce::FillType& fill)
{
    state.colour = fill.colour;
    // Closes the text run even when the colour stays the same, so texts with a setFill() between
    // them become separate steps.
    textRunOpen = false;
}

void RecordingContext::setOpacity (float opacity)
{
    state.opacity = opacity;
    textRunOpen = false;
}

void RecordingContext::setFont (const juce::Font& font)
{
    // Setting an equal font again leaves the run open, so a text that arrives in several pieces
    // with the same font stays one step.
    if (font != state.font)
        textRunOpen = false;

    state.font = font;
}

//==============================================================================
DrawnStep& RecordingContext::addStep (DrawnStep::Kind kind, juce::Rectangle<float> bounds)
{
    // Any other kind of step closes the text run. While the run is open its step is therefore the
    // last one, which addGlyph() relies on when it takes steps.back().
    textRunOpen = kind == DrawnStep::Kind::text;

    auto& step = steps.emplace_back();
    step.kind = kind;
    // Opacity is folded into the colour here, so a half-opaque fill and a fill with half the alpha
    // compare alike.
    step.colour = state.colour.withMultipliedAlpha (state.opacity);
    step.bounds = bounds;
    // The reference lasts only until the next step is added, because the vector may then move its
    // elements. Callers fill in the rest of the step at once.
    return step;
}

void RecordingContext::fillRect (const juce::Rectangle<int>& r, bool)
{
    fillRect (r.toFloat());
}

void RecordingContext::fillRect (const juce::Rectangle<float>& r)
{
    addStep (DrawnStep::Kind::rectangle, r.transformedBy (state.transform));
}

void RecordingContext::fillRectList (const juce::RectangleList<float>& list)
{
    for (auto& r : list)
        fillRect (r);
}

void RecordingContext::fillPath (const juce::Path& path, const juce::AffineTransform& t)
{
    // Graphics skips an empty path before it reaches the context on JUCE 7; JUCE 8's
    // default strokes pass it on. Either way nothing shows.
    if (path.isEmpty())
        return;

    auto shape = path;
    // The path's own transform applies first, then the context's. The shape is stored in device
    // space, so the same picture reached through different transforms compares equal.
    shape.applyTransform (t.followedBy (state.transform));
    addStep (DrawnStep::Kind::path, shape.getBounds()).path = shape;
}

void RecordingContext::drawImage (const juce::Image& image, const juce::AffineTransform& t)
{
    // Only the place where the image lands is recorded, not its pixels. The step still carries the
    // current colour and opacity, and differenceBetween() compares them.
    addStep (DrawnStep::Kind::image, image.getBounds().toFloat().transformedBy (t.followedBy (state.transform)));
}

void RecordingContext::drawLine (const juce::Line<float>& line)
{
    const auto start = line.getStart().transformedBy (state.transform);
    const auto end = line.getEnd().transformedBy (state.transform);
    addStep (DrawnStep::Kind::line, juce::Rectangle<float> (start, end));
}

//==============================================================================
#if JUCE_MAJOR_VERSION >= 8
void RecordingContext::drawGlyphs (juce::Span<const uint16_t> glyphNumbers,
                                   juce::Span<const juce::Point<float>> positions,
                                   const juce::AffineTransform& t)
{
    for (size_t i = 0; i < glyphNumbers.size(); ++i)
        addGlyph ((int) glyphNumbers[i], positions[i].transformedBy (t.followedBy (state.transform)));
}

std::unique_ptr<juce::ImageType> RecordingContext::getPreferredImageTypeForTemporaryImages() const
{
    return std::make_unique<juce::SoftwareImageType>();
}
#else
void RecordingContext::drawGlyph (int glyphNumber, const juce::AffineTransform& t)
{
    // A glyph is drawn at its own (0, 0), so transforming that point gives its place on the
    // baseline.
    addGlyph (glyphNumber, juce::Point<float>().transformedBy (t.followedBy (state.transform)));
}
#endif

const std::map<int, RecordingContext::GlyphShape>& RecordingContext::glyphShapesOf (const juce::Font& font)
{
    // The shapes are worked out once for each font description and reused. The description is the
    // key, so fonts with the same name, style and height to two decimals share an entry.
    auto& shapes = glyphShapes[describeFont (font)];

    if (shapes.empty())
    {
        // Printable ASCII is all the editor writes; the space is kept under -1 for its
        // advance. Each character is drawn alone into a context that only keeps glyph
        // numbers, which is how a glyph is told apart on every framework version.
        for (juce::juce_wchar c = ' '; c <= '~'; ++c)
        {
            juce::GlyphArrangement arrangement;
            arrangement.addLineOfText (font, juce::String::charToString (c), 0.0f, 0.0f);

            // A character that is not laid out as exactly one glyph has no single number to be
            // known by. It is left out, and addGlyph() shows a glyph it cannot find as "?".
            if (arrangement.getNumGlyphs() != 1)
                continue;

            const auto advance = arrangement.getGlyph (0).getRight() - arrangement.getGlyph (0).getLeft();

            if (c == ' ')
            {
                shapes[-1] = { c, advance };
                continue;
            }

            RecordingContext probe ({ 1, 1 });
            // With this off, addGlyph() in the probe does not come back here to look up the very
            // glyph that is being identified.
            probe.readsGlyphs = false;
            arrangement.draw (juce::Graphics (probe));

            // If two characters draw the same glyph, the later one replaces the earlier in the
            // map, so the recorded text shows the later character.
            if (probe.steps.size() == 1 && probe.steps.front().glyphs.size() == 1)
                shapes[probe.steps.front().glyphs.front()] = { c, advance };
        }
    }

    return shapes;
}

void RecordingContext::addGlyph (int glyphNumber, juce::Point<float> origin)
{
    static const std::map<int, GlyphShape> unread;
    const auto& shapes = readsGlyphs ? glyphShapesOf (state.font) : unread;
    const auto found = shapes.find (glyphNumber);
    const GlyphShape shape = found != shapes.end() ? found->second : GlyphShape { '?', 0.0f };

    auto* run = textRunOpen ? &steps.back() : nullptr;

    // Text on another baseline starts a new step, even when nothing else has closed the run.
    if (run != nullptr && ! near (run->bounds.getY(), origin.y, 0.01f))
        run = nullptr;

    if (run == nullptr)
    {
        // The step starts with no width and is widened glyph by glyph at the end of this method.
        // Its y is the baseline, which the check above compares with the next glyph.
        run = &addStep (DrawnStep::Kind::text, { origin.x, origin.y, 0.0f, 0.0f });
        run->typeface = state.font.getTypefaceName();
        run->fontHeight = state.font.getHeight();
        run->fontStyle = state.font.getStyleFlags();
    }
    else
    {
        // Spaces are never drawn: a gap wider than half a space stands for one.
        const auto space = shapes.count (-1) != 0 ? shapes.at (-1).advance : 0.0f;

        // With a space 4 wide and a run ending at 20, a glyph at 24 leaves a gap of 4, more than
        // 2, and gets a space; one at 20.5 does not. However wide the gap is, it adds a single
        // space.
        if (origin.x - run->bounds.getRight() > 0.5f * space)
            run->text << ' ';
    }

    run->text << juce::String::charToString (shape.character);
    run->glyphs.push_back (glyphNumber);
    run->glyphOrigins.push_back (origin);
    run->bounds.setRight (origin.x + shape.advance);
}

//==============================================================================
std::vector<DrawnStep> recordDrawing (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& paint)
{
    RecordingContext context (area);
    juce::Graphics g (context);
    paint (g);
    // The explicit move is needed because a member of a local object would otherwise be copied on
    // return.
    return std::move (context.steps);
}

// The area must be the one the actual steps were recorded with, since a fillAll row takes its
// rectangle from it.
testing::AssertionResult drawsAsTable (const std::vector<DrawnStep>& actual,
                                       const std::vector<ExpectedDrawing>& table,
                                       juce::Rectangle<int> area)
{
    // Hand-computed positions carry four decimals; a hundredth of a pixel is far
    // finer than anything a user could see move.
    constexpr float tolerance = 0.01f;

    std::vector<std::pair<juce::String, DrawnStep>> expected;

    for (const auto& row : table)
        for (auto& step : recordDrawing (area, row.draw))
            expected.emplace_back (row.label, std::move (step));

    juce::String log;

    for (size_t i = 0; i < actual.size(); ++i)
        log << "\n  " << (int) i << ": " << actual[i].describe();

    // Only the steps both lists have are compared here. A mismatch among them is reported before a
    // difference in length, because one step too many or too few usually shifts those after it.
    for (size_t i = 0; i < juce::jmin (expected.size(), actual.size()); ++i)
    {
        const auto difference = differenceBetween (expected[i].second, actual[i], tolerance);

        if (difference.isNotEmpty())
            return testing::AssertionFailure() << "step " << i << " differs in its " << difference
                                               << "\n  expected: " << expected[i].first
                                               << "\n            " << expected[i].second.describe()
                                               << "\n  got:      " << actual[i].describe()
                                               << "\nall steps drawn:" << log;
    }

    if (expected.size() != actual.size())
    {
        // Every shared step has matched by now, so the first missing one sits at the shorter
        // length: with 5 expected and 3 drawn, it is expected[3].
        const auto common = juce::jmin (expected.size(), actual.size());
        auto result = testing::AssertionFailure() << expected.size() << " steps expected, " << actual.size() << " drawn";

        if (common < expected.size())
            result << "; the first missing: " << expected[common].first;

        return result << "\nall steps drawn:" << log;
    }

    return testing::AssertionSuccess();
}

//==============================================================================
namespace Draw
{
    namespace
    {
        ExpectedDrawing filled (const juce::String& label, juce::Colour colour, std::function<void (juce::Graphics&)> draw)
        {
            // The row runs only later, in drawsAsTable(), when the builder's arguments are gone.
            // The lambdas therefore capture by value, and a reference capture here or in a builder
            // would dangle.
            return { label + " " + describeColour (colour), [colour, draw] (juce::Graphics& g)
                     {
                         g.setColour (colour);
                         draw (g);
                     } };
        }
    } // namespace

    ExpectedDrawing fillAll (juce::Colour colour)
    {
        return { "fillAll " + describeColour (colour), [colour] (juce::Graphics& g) { g.fillAll (colour); } };
    }

    ExpectedDrawing rect (juce::Colour colour, juce::Rectangle<float> area)
    {
        return filled ("rect " + describeRectangle (area), colour, [area] (juce::Graphics& g) { g.fillRect (area); });
    }

    ExpectedDrawing roundedRect (juce::Colour colour, juce::Rectangle<float> area, float cornerSize)
    {
        return filled ("rounded rect " + describeRectangle (area) + " corner " + number (cornerSize),
                       colour,
                       [area, cornerSize] (juce::Graphics& g) { g.fillRoundedRectangle (area, cornerSize); });
    }

    ExpectedDrawing roundedOutline (juce::Colour colour, juce::Rectangle<float> area, float cornerSize, float thickness)
    {
        return filled ("rounded outline " + describeRectangle (area) + " corner " + number (cornerSize) + " line " + number (thickness),
                       colour,
                       [=] (juce::Graphics& g) { g.drawRoundedRectangle (area, cornerSize, thickness); });
    }

    ExpectedDrawing verticalLine (juce::Colour colour, int x, float top, float bottom)
    {
        // Graphics draws this line as a filled rectangle one pixel wide, so the step is a
        // rectangle: x 10 from 5 to 25 is recorded as (10, 5, 1, 20).
        return filled ("vertical line at " + juce::String (x) + " from " + number (top) + " to " + number (bottom),
                       colour,
                       [=] (juce::Graphics& g) { g.drawVerticalLine (x, top, bottom); });
    }

    ExpectedDrawing text (juce::Colour colour,
                          float fontHeight,
                          bool bold,
                          const juce::String& text,
                          juce::Rectangle<float> area,
                          juce::Justification justification)
    {
        const auto font = defaultTypefaceFont (fontHeight, bold);
        return filled ("text \"" + text + "\" " + describeFont (font) + " in " + describeRectangle (area) + " " + describeJustification (justification),
                       colour,
                       [=] (juce::Graphics& g)
                       {
                           g.setFont (font);
                           // The last argument allows an ellipsis when the text is too wide for
                           // the area. The row's text is shortened in the same way, so its
                           // recorded text may differ from the string in its label.
                           g.drawText (text, area, justification, true);
                       });
    }

    ExpectedDrawing arc (juce::Colour colour,
                         juce::Point<float> centre,
                         float radius,
                         float fromAngle,
                         float toAngle,
                         const juce::PathStrokeType& stroke)
    {
        const auto label = "arc about " + centre.toString() + " radius " + number (radius) + " from " + number (fromAngle) + " to " + number (toAngle)
                         + " stroke " + number (stroke.getStrokeThickness());

        return filled (label, colour, [=] (juce::Graphics& g)
                       {
                           juce::Path path;
                           // Angles are in radians, clockwise from the top, so 0 to half pi runs
                           // from the top to the right. The final true starts a new sub-path at
                           // the arc's first point, so no line leads up to it.
                           path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
                           g.strokePath (path, stroke);
                       });
    }

    ExpectedDrawing ellipse (juce::Colour colour, juce::Rectangle<float> area)
    {
        return filled ("ellipse " + describeRectangle (area), colour, [area] (juce::Graphics& g) { g.fillEllipse (area); });
    }

    ExpectedDrawing turnedBar (juce::Colour colour, juce::Rectangle<float> bar, float cornerSize, float angle, juce::Point<float> centre)
    {
        const auto label = "bar " + describeRectangle (bar) + " corner " + number (cornerSize) + " turned by " + number (angle) + " about " + centre.toString();

        return filled (label, colour, [=] (juce::Graphics& g)
                       {
                           juce::Path path;
                           path.addRoundedRectangle (bar, cornerSize);
                           // The rotation turns about (0, 0) and the move comes after it, so the
                           // bar is given relative to the centre. With a quarter turn about (50,
                           // 50), the bar's point (0, -20) goes to (20, 0) and then to (70, 50).
                           g.fillPath (path, juce::AffineTransform::rotation (angle).translated (centre));
                       });
    }
} // namespace Draw
