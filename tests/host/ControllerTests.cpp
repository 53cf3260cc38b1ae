/*
 * Checks the edit controller as a host uses it: the parameter list with its numbers, flags and
 * defaults, the texts shown for normalised values, and the values read from typed texts. The
 * expected table is indexed by ParameterIndex, and its identifiers also label failures in the text
 * tests. The fixture's textAt and valueOf wrap the two conversions, one the reverse of the other,
 * and the last test chains them into a round trip.
 */
#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace host;
using namespace Steinberg;

namespace
{
    // The rows must stand in ParameterIndex order, since the tests look them up by that index.
    struct ExpectedParameter
    {
        const char* identifier;
        const char* title;
        const char* units;
        // Steps lie between values, so 2 means three choices, 1 a switch and 0 a continuous
        // parameter. The slope's default of 0.5 is thus its middle choice, 24 dB/oct.
        int32 stepCount;
        double defaultNormalised;
        int32 flags;
    };

    // A float parameter is continuous to the host, even the one that snaps to whole per cent.
    const ExpectedParameter expectedParameters[numParameters] = {
        { "freq", "Bassmerge", "Hz", 0, 0.5, Vst::ParameterInfo::kCanAutomate },
        { "slope", "Slope", "", 2, 0.5, Vst::ParameterInfo::kCanAutomate },
        { "width", "Width above", "%", 0, 0.5, Vst::ParameterInfo::kCanAutomate },
        { "listen", "Listen to removed", "", 1, 0.0, Vst::ParameterInfo::kCanAutomate },
        { "byps", "Bypass", "", 1, 0.0, Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsBypass },
    };

    // Host parameter numbers follow from the identifier strings alone (a 31-based hash,
    // top bit cleared), so automation and projects keep finding their parameters.
    Vst::ParamID parameterNumberFor (const std::string& identifier)
    {
        // Unsigned, so that overflow wraps. "freq" runs through 102, 3276, 101657 and 3151480,
        // which the mask leaves alone; "listen" reaches 3192458695, above 2^31, and becomes
        // 1044975047.
        uint32 hash = 0;

        for (auto c : identifier)
            hash = hash * 31 + (uint32) c;

        return hash & 0x7FFFFFFF;
    }

    // The crossover's skew puts 120 Hz at the middle of the host's range.
    constexpr double freqSkew = 0.4418845772743225;

    // Maps 20 to 500 Hz onto 0 to 1: 120 Hz is 100 / 480 = 0.2083, raised to the skew 0.5, and 250
    // Hz gives about 0.722. Below 20 Hz the base is negative and pow returns NaN, so callers must
    // stay in the range.
    double normalisedFreq (double hz)
    {
        return std::pow ((hz - 20.0) / 480.0, freqSkew);
    }

    struct ControllerTest : testing::Test
    {
        IPtr<IPluginFactory> factory = bassmergeModule().getFactory();
        PluginInstance plugin { *factory };
        // Refers into the plugin, so it must be declared after it.
        Vst::IEditController& controller = plugin.controller();

        std::string textAt (ParameterIndex index, double normalised) const
        {
            Vst::String128 text {};
            // EXPECT, because ASSERT returns without a value and does not compile in a function
            // that returns one. After a failure the zeroed buffer gives an empty text.
            EXPECT_EQ (controller.getParamStringByValue (plugin.parameterId (index), normalised, text), kResultOk);
            return toAscii (text);
        }

        double valueOf (ParameterIndex index, const std::string& text) const
        {
            auto wide = fromAscii (text);
            // Lies outside 0 to 1, so a call that writes no answer cannot match an expected value.
            Vst::ParamValue normalised = -1.0;
            EXPECT_EQ (controller.getParamValueByString (plugin.parameterId (index), wide.data(), normalised), kResultOk);
            return normalised;
        }
    };
} // namespace

TEST_F (ControllerTest, ListsTheFourParametersThenTheBypass)
{
    ASSERT_EQ (controller.getParameterCount(), numParameters);

    for (int index = 0; index < numParameters; ++index)
    {
        const auto& expected = expectedParameters[index];
        SCOPED_TRACE (expected.identifier);

        Vst::ParameterInfo info {};
        ASSERT_EQ (controller.getParameterInfo (index, info), kResultOk);

        EXPECT_EQ (toAscii (info.title), expected.title);
        EXPECT_EQ (toAscii (info.units), expected.units);
        EXPECT_EQ (info.stepCount, expected.stepCount);
        EXPECT_NEAR (info.defaultNormalizedValue, expected.defaultNormalised, 1e-6);
        EXPECT_EQ (info.flags, expected.flags);

        // The bypass is the exception to the hash: its number is the four characters of its
        // identifier packed into one integer.
        if (index == bypass)
            EXPECT_EQ (info.id, fourCharCode ("byps"));
        else
            EXPECT_EQ (info.id, parameterNumberFor (expected.identifier));

        // Connected to the component and given its state, the controller shows the defaults.
        EXPECT_NEAR (controller.getParamNormalized (info.id), expected.defaultNormalised, 1e-6);
    }
}

TEST_F (ControllerTest, ShowsValueTextsAcrossTheRange)
{
    struct TextCase
    {
        ParameterIndex parameter;
        double normalised;
        const char* text;
    };

    // The crossover texts follow the inverse of normalisedFreq, rounded to whole hertz: 0.25
    // raised to 1 / skew is 0.0434, and 20 + 480 * 0.0434 = 40.8 shows as "41 Hz". Width is
    // linear, so 0.6 of 200 is "120 %".
    const TextCase cases[] = {
        { freq, 0.0, "20 Hz" },
        { freq, 0.25, "41 Hz" },
        { freq, 0.5, "120 Hz" },
        { freq, 0.75, "270 Hz" },
        { freq, 1.0, "500 Hz" },
        { slope, 0.0, "12 dB/oct" },
        { slope, 0.5, "24 dB/oct" },
        { slope, 1.0, "48 dB/oct" },
        { width, 0.0, "0 %" },
        { width, 0.25, "50 %" },
        { width, 0.5, "100 %" },
        { width, 0.6, "120 %" },
        { width, 1.0, "200 %" },
        { listen, 0.0, "Off" },
        { listen, 1.0, "On" },
        { bypass, 0.0, "Off" },
        { bypass, 1.0, "On" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textAt (c.parameter, c.normalised), c.text) << expectedParameters[c.parameter].identifier << " at " << c.normalised;
}

TEST_F (ControllerTest, ReadsTypedTextsBackAsValues)
{
    struct ValueCase
    {
        ParameterIndex parameter;
        const char* text;
        double normalised;
    };

    // Units may be left out: "150" for the width is 150 / 200 = 0.75. Numbers beyond either end
    // are limited, not refused, so "5" for the crossover gives 0.
    const ValueCase cases[] = {
        { freq, "250 Hz", normalisedFreq (250.0) },
        { freq, "250", normalisedFreq (250.0) },
        { freq, "120 Hz", 0.5 },
        { freq, "1000", 1.0 }, // limited to the range
        { freq, "5", 0.0 },
        { width, "50 %", 0.25 },
        { width, "150", 0.75 },
        { width, "300", 1.0 },
        { slope, "12 dB/oct", 0.0 },
        { slope, "48 dB/oct", 1.0 },
        { listen, "On", 1.0 },
        { listen, "Off", 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (expectedParameters[c.parameter].identifier) + " from \"" + c.text + "\"");
        const auto normalised = valueOf (c.parameter, c.text);
        EXPECT_NEAR (normalised, c.normalised, 1e-6);
    }

    // A text the controller wrote reads back as the same value.
    EXPECT_EQ (textAt (freq, valueOf (freq, "250 Hz")), "250 Hz");
}
