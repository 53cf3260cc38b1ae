#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace host;
using namespace Steinberg;

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    const std::string defaultStateText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Bassmerge>"
                                         "<PARAM id=\"freq\" value=\"120.0\"/><PARAM id=\"listen\" value=\"0.0\"/>"
                                         "<PARAM id=\"slope\" value=\"1.0\"/><PARAM id=\"width\" value=\"100.0\"/>"
                                         "</Bassmerge>";

    const std::string privateDataMarker = "JUCEPrivateData";

    /** The processor's blob for an XML text: magic, length, text, terminating zero. */
    Bytes stateBlob (const std::string& xml)
    {
        Bytes blob { 'V', 'C', '2', '!' };

        for (int shift = 0; shift < 32; shift += 8)
            blob.push_back ((std::uint8_t) (xml.size() >> shift));

        blob.insert (blob.end(), xml.begin(), xml.end());
        blob.push_back (0);
        return blob;
    }

    std::uint64_t littleEndian64 (const std::uint8_t* bytes)
    {
        std::uint64_t value = 0;

        for (int i = 7; i >= 0; --i)
            value = (value << 8) | bytes[i];

        return value;
    }

    bool contains (const Bytes& bytes, const std::string& text)
    {
        return std::search (bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
    }

    struct HostStateTest : testing::Test
    {
        IPtr<IPluginFactory> factory = bassmergeModule().getFactory();

        static std::vector<double> normalisedValues (const PluginInstance& plugin)
        {
            std::vector<double> values;

            for (int index = 0; index < plugin.controller().getParameterCount(); ++index)
                values.push_back (plugin.controller().getParamNormalized (plugin.parameterId (index)));

            return values;
        }

        /** Moves parameters as a host's automation does: in the changes of a processed block. */
        static void automate (PluginInstance& plugin, const std::vector<std::pair<int, double>>& indexAndValue)
        {
            ParameterChanges changes;

            for (const auto& [index, value] : indexAndValue)
                changes.add (plugin.parameterId (index), value);

            AudioSession session (plugin, 48000.0, 64);
            StereoBuffer silence (64), output (64);
            ASSERT_EQ (session.process (silence, output, &changes), kResultOk);
            plugin.updateControllerFromComponent();
        }
    };
} // namespace

TEST_F (HostStateTest, DefaultStateIsTheBlobThenTheWrappersPrivateBlock)
{
    PluginInstance plugin (*factory);
    const auto state = plugin.saveState();
    const auto expectedBlob = stateBlob (defaultStateText);

    ASSERT_EQ (expectedBlob.size(), 199u);
    ASSERT_GT (state.size(), expectedBlob.size() + 16 + privateDataMarker.size());
    EXPECT_TRUE (std::equal (expectedBlob.begin(), expectedBlob.end(), state.begin()));

    // The private block: eight zero bytes, the wrapper's data (its bypass state), the
    // size of that data as 64 bits, and the marker at the very end.
    const Bytes privateBlock (state.begin() + (long) expectedBlob.size(), state.end());
    EXPECT_TRUE (std::all_of (privateBlock.begin(), privateBlock.begin() + 8, [] (auto b) { return b == 0; }));
    EXPECT_EQ (std::string (privateBlock.end() - (long) privateDataMarker.size(), privateBlock.end()), privateDataMarker);

    const auto dataSize = littleEndian64 (privateBlock.data() + privateBlock.size() - privateDataMarker.size() - 8);
    EXPECT_EQ (dataSize, privateBlock.size() - 16 - privateDataMarker.size());
    EXPECT_TRUE (contains (privateBlock, "Bypass"));
}

TEST_F (HostStateTest, ASecondInstanceRestoresEveryParameter)
{
    PluginInstance original (*factory);
    automate (original, { { 0, 0.75 }, { 1, 1.0 }, { 2, 0.25 }, { 3, 1.0 }, { 4, 1.0 } });
    const auto saved = original.saveState();

    PluginInstance restored (*factory);
    ASSERT_EQ (restored.restoreState (saved), kResultTrue);

    const std::vector<double> expected { 0.75, 1.0, 0.25, 1.0, 1.0 };
    const auto values = normalisedValues (restored);
    ASSERT_EQ (values.size(), expected.size());

    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (values[i], expected[i], 1e-6) << "parameter " << i;

    EXPECT_EQ (restored.saveState(), saved);
}

TEST_F (HostStateTest, AStateWithoutSomeParametersKeepsThemAcrossSaves)
{
    // Listen on and a narrow width, then a project state that names only the crossover.
    PluginInstance plugin (*factory);
    automate (plugin, { { 2, 0.25 }, { 3, 1.0 } });

    const auto onlyFreq = stateBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Bassmerge><PARAM id=\"freq\" value=\"250.0\"/></Bassmerge>");
    ASSERT_EQ (plugin.restoreState (onlyFreq), kResultTrue);

    PluginInstance fresh (*factory);
    ASSERT_EQ (fresh.restoreState (plugin.saveState()), kResultTrue);

    const auto values = normalisedValues (fresh);
    EXPECT_NEAR (values[0], std::pow (230.0 / 480.0, 0.4418845772743225), 1e-6);
    EXPECT_NEAR (values[1], 0.5, 1e-6);
    EXPECT_NEAR (values[2], 0.25, 1e-6);
    EXPECT_NEAR (values[3], 1.0, 1e-6);
}

TEST_F (HostStateTest, UnreadableStatesChangeNothing)
{
    PluginInstance plugin (*factory);
    automate (plugin, { { 0, 0.75 }, { 3, 1.0 } });
    const auto before = plugin.saveState();
    const auto valuesBefore = normalisedValues (plugin);

    const std::pair<const char*, Bytes> states[] = {
        { "empty stream", {} },
        { "another plug-in's state", stateBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Other><PARAM id=\"freq\" value=\"20.0\"/></Other>") },
        { "not XML", stateBlob ("freq=20") },
        { "too short", { 'V', 'C', '2', '!', 0, 0, 0 } },
    };

    for (const auto& [description, state] : states)
    {
        SCOPED_TRACE (description);
        plugin.restoreState (state);
        EXPECT_EQ (normalisedValues (plugin), valuesBefore);
        EXPECT_EQ (plugin.saveState(), before);
    }
}
