/*
 * Pins down the processor's four parameters as a host sees them: order, names, ranges, defaults
 * and the conversion between values and texts. No audio is run; the tests build a
 * BassmergeProcessor, fetch parameters by their string ids and compare them with tables of
 * expected cases. Two scales are in play: a host works with normalised values from 0 to 1, while
 * the tables hold plain ones such as 120 Hz. Checks therefore convert with convertFrom0to1 or,
 * where a text needs an exact plain value, search for its normalised partner with
 * findNormalisedFor.
 */
#include "processor/BassmergeProcessor.h"
#include "processor/ExactlyEqual.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    juce::RangedAudioParameter& parameter (BassmergeProcessor& processor, juce::StringRef id)
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << juce::String (id);
        return *p;
    }

    /** The normalised value whose plain value is exactly plainValue, so that a value
        text is asked for the very value the test names rather than a rounding neighbour.
    */
    bool findNormalisedFor (const juce::RangedAudioParameter& p, float plainValue, float& normalised)
    {
        constexpr int maxUlpsAway = 64;
        // The direct conversion is only the starting point: with a skewed range, going there and
        // back through powers can land a rounding step beside the plain value. The search walks
        // outwards from it one float at a time, so the closest match is found first.
        auto up = p.convertTo0to1 (plainValue);
        auto down = up;

        for (int i = 0; i < maxUlpsAway; ++i)
        {
            for (auto candidate : { up, down })
            {
                if (exactlyEqual (p.convertFrom0to1 (candidate), plainValue))
                {
                    // Written only on success. After a failed search the caller's variable keeps
                    // its old value, so the result must be checked before use.
                    normalised = candidate;
                    return true;
                }
            }

            // Stepping towards 1 and 0 rather than towards infinity keeps the candidates inside
            // the normalised range. Once a bound is reached, nextafter returns it unchanged.
            up = std::nextafter (up, 1.0f);
            down = std::nextafter (down, 0.0f);
        }

        return false;
    }
} // namespace

//==============================================================================
TEST (Parameters, LayoutHoldsFourParametersInHostOrderAndNoGroups)
{
    BassmergeProcessor processor;
    const auto& tree = processor.getParameterTree();

    // The argument makes the search recursive, so nested groups would be found too.
    EXPECT_TRUE (tree.getSubgroups (true).isEmpty());
    ASSERT_EQ (tree.getParameters (true).size(), 4);

    const char* expectedOrder[] = { "freq", "slope", "width", "listen" };
    const auto& parameters = processor.getParameters();
    // Fatal, because the loop below indexes four entries.
    ASSERT_EQ (parameters.size(), 4);

    for (int i = 0; i < 4; ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        // The index is what ties a parameter to its place in the host's list, so inserting or
        // swapping one shows up here.
        EXPECT_EQ (withId->getParameterIndex(), i);
        EXPECT_EQ (withId->paramID, expectedOrder[i]);
        EXPECT_EQ (withId->getVersionHint(), 1);
    }
}

TEST (Parameters, ClassNameLabelAndDefaultOfEach)
{
    enum class Kind { floating, choice, boolean };

    struct Case
    {
        const char* id;
        Kind kind;
        const char* name;
        const char* label;
        float defaultPlainValue;
    };

    // "freq" carries the product's name: the host's generic view then leads with it.
    const Case cases[] = {
        { "freq", Kind::floating, "Bassmerge", "Hz", 120.0f },
        { "slope", Kind::choice, "Slope", "", 1.0f },
        { "width", Kind::floating, "Width above", "%", 100.0f },
        { "listen", Kind::boolean, "Listen to removed", "", 0.0f },
    };

    BassmergeProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& p = parameter (processor, c.id);

        // The three casts together demand the expected class and rule out the other two.
        EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (&p) != nullptr, c.kind == Kind::floating);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (&p) != nullptr, c.kind == Kind::choice);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (&p) != nullptr, c.kind == Kind::boolean);

        // The argument is a length limit, set far above any of the names so that nothing is cut
        // off.
        EXPECT_EQ (p.getName (1024), c.name);
        EXPECT_EQ (p.getLabel(), c.label);
        // The default is stored normalised and the raw value plain. For the slope, 0.5 converts to
        // index 1, and the raw value must hold that same 1.
        EXPECT_EQ (p.convertFrom0to1 (p.getDefaultValue()), c.defaultPlainValue);
        EXPECT_EQ (processor.parameters.getRawParameterValue (c.id)->load(), c.defaultPlainValue);

        EXPECT_TRUE (p.isAutomatable());
        EXPECT_FALSE (p.isMetaParameter());
        EXPECT_FALSE (p.isOrientationInverted());
        EXPECT_EQ (p.getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST (Parameters, RangesOfTheFloatParameters)
{
    struct Case
    {
        const char* id;
        float start, end, interval, skew;
    };

    // The frequency skew puts 120 Hz at the middle of the range: log (0.5) / log ((120 - 20) /
    // (500 - 20)) is about 0.4419. An interval of 0 means no snapping, while the width moves in
    // whole steps.
    const Case cases[] = {
        { "freq", 20.0f, 500.0f, 0.0f, 0.4418845772743225f },
        { "width", 0.0f, 200.0f, 1.0f, 1.0f },
    };

    BassmergeProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto& range = parameter (processor, c.id).getNormalisableRange();

        EXPECT_EQ (range.start, c.start);
        EXPECT_EQ (range.end, c.end);
        EXPECT_EQ (range.interval, c.interval);
        EXPECT_EQ (range.skew, c.skew);
        EXPECT_FALSE (range.symmetricSkew);
    }
}

TEST (Parameters, SlopeChoices)
{
    BassmergeProcessor processor;
    auto* slope = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, "slope"));
    ASSERT_NE (slope, nullptr);

    EXPECT_EQ (slope->choices, juce::StringArray ({ "12 dB/oct", "24 dB/oct", "48 dB/oct" }));
    // Index 1 is "24 dB/oct", the default.
    EXPECT_EQ (slope->getIndex(), 1);
}

TEST (Parameters, HostMiddleIsTheDefault)
{
    struct Case
    {
        const char* id;
        float plainValue;
        const char* text;
    };

    // 0.5 lands on 120 Hz through the skew, on 100 % as half of 200, and on index 1 as half of the
    // last index, 2. "listen" is left out because an on/off parameter has no middle.
    const Case cases[] = {
        { "freq", 120.0f, "120 Hz" },
        { "width", 100.0f, "100 %" },
        { "slope", 1.0f, "24 dB/oct" },
    };

    BassmergeProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& p = parameter (processor, c.id);

        EXPECT_EQ (p.convertFrom0to1 (0.5f), c.plainValue);
        // A maximum length of 0 means no limit.
        EXPECT_EQ (p.getText (0.5f, 0), c.text);
        EXPECT_EQ (p.getDefaultValue(), 0.5f);
    }
}

TEST (Parameters, ValueTexts)
{
    struct Case
    {
        const char* id;
        float plainValue;
        int maximumLength;
        const char* text;
    };

    // The halfway cases use "freq" because its range does not snap. The width's step of 1 would
    // round such a value before it ever became text.
    const Case cases[] = {
        { "freq", 20.0f, 0, "20 Hz" },
        { "freq", 120.0f, 0, "120 Hz" },
        { "freq", 500.0f, 0, "500 Hz" },
        { "freq", 120.5f, 0, "120 Hz" }, // halfway goes to the even neighbour
        { "freq", 121.5f, 0, "122 Hz" },
        { "freq", 500.0f, 2, "500 Hz" }, // the host's length limit never cuts the unit off
        { "width", 0.0f, 0, "0 %" },
        { "width", 100.0f, 0, "100 %" },
        { "width", 200.0f, 0, "200 %" },
        { "width", 200.0f, 2, "200 %" },
        { "slope", 0.0f, 0, "12 dB/oct" },
        { "slope", 2.0f, 0, "48 dB/oct" },
        { "listen", 0.0f, 0, "Off" },
        { "listen", 1.0f, 0, "On" },
    };

    BassmergeProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.plainValue));
        const auto& p = parameter (processor, c.id);

        float normalised = 0.0f;
        // The halfway cases depend on an exact hit: a value just above 120.5 would round to 121
        // instead of 120. If no exact partner exists, the test stops here rather than judge the
        // text of a neighbour.
        ASSERT_TRUE (findNormalisedFor (p, c.plainValue, normalised));
        EXPECT_EQ (p.getText (normalised, c.maximumLength), c.text);
    }
}

TEST (Parameters, FreshProcessorShowsDefaultTexts)
{
    BassmergeProcessor processor;

    // Here the text comes from the value the processor really holds after construction, not from
    // one passed in as in the tests above.
    EXPECT_EQ (parameter (processor, "freq").getCurrentValueAsText(), "120 Hz");
    EXPECT_EQ (parameter (processor, "slope").getCurrentValueAsText(), "24 dB/oct");
    EXPECT_EQ (parameter (processor, "width").getCurrentValueAsText(), "100 %");
    EXPECT_EQ (parameter (processor, "listen").getCurrentValueAsText(), "Off");
}

TEST (Parameters, TextToValueReadsTheNumberAndLimitsItToTheRange)
{
    struct Case
    {
        const char* id;
        const char* text;
        float plainValue;
    };

    // The unit is optional, and numbers outside the range end at its nearest limit: 1000 becomes
    // 500, 5 becomes 20 and -10 becomes 0.
    const Case cases[] = {
        { "freq", "250 Hz", 250.0f },
        { "freq", "250", 250.0f },
        { "freq", "1000", 500.0f },
        { "freq", "5", 20.0f },
        { "width", "150 %", 150.0f },
        { "width", "37.6", 38.0f }, // snapped to whole per cent
        { "width", "-10", 0.0f },
    };

    // Wide enough for the rounding of a trip to the normalised scale and back, yet far too narrow
    // to hide missing snapping: an unsnapped 37.6 would be 0.4 away from 38.
    constexpr float roundTripTolerance = 1.0e-3f;
    BassmergeProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " from \"" + c.text + "\"");
        const auto& p = parameter (processor, c.id);

        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (c.text)), c.plainValue, roundTripTolerance);
    }
}
