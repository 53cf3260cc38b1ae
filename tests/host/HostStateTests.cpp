/*
 * Saves and restores plug-in state through the module and pins both the byte layout and the effect
 * of whole, partial and damaged streams. A saved stream is the processor's blob followed by a
 * private block that ends in a size field and a marker. The helpers build such streams by hand,
 * while the fixture supplies instances moved off their defaults and genuine private data cut from
 * a real save. The tests restore a stream and compare the normalised values, and often a second
 * save, with what they expect.
 */
#include "HexBytes.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace host;
using namespace Steinberg;

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // These are plain values, not normalised ones: 120.0 is the crossover in hertz, which the host
    // sees as 0.5. The bypass is not named here because it travels in the private block.
    const std::string defaultStateText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Bassmerge>"
                                         "<PARAM id=\"freq\" value=\"120.0\"/><PARAM id=\"listen\" value=\"0.0\"/>"
                                         "<PARAM id=\"slope\" value=\"1.0\"/><PARAM id=\"width\" value=\"100.0\"/>"
                                         "</Bassmerge>";

    const std::string privateDataMarker = "JUCEPrivateData";

    /** The processor's blob for an XML text: magic, length, text, terminating zero. */
    Bytes stateBlob (const std::string& xml)
    {
        Bytes blob { 'V', 'C', '2', '!' };

        // The length goes out lowest byte first and does not count the terminating zero: the
        // default text of 190 characters gives 190, 0, 0, 0.
        for (int shift = 0; shift < 32; shift += 8)
            blob.push_back ((std::uint8_t) (xml.size() >> shift));

        blob.insert (blob.end(), xml.begin(), xml.end());
        blob.push_back (0);
        return blob;
    }

    std::uint64_t littleEndian64 (const std::uint8_t* bytes)
    {
        std::uint64_t value = 0;

        // Starts at the last byte, the most significant one, and shifts it up as the others
        // follow: the bytes 44, 1 and six zeros give 1 * 256 + 44 = 300.
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | bytes[i];

        return value;
    }

    // The first argument is a copy, so a shared constant such as freq250Blob can be passed and
    // stays as it is.
    Bytes concatenated (Bytes first, const Bytes& second)
    {
        first.insert (first.end(), second.begin(), second.end());
        return first;
    }

    /** A private block around some data as the wrapper lays it out: eight zero bytes, the
        data, a 64-bit little-endian size field, the marker.
    */
    Bytes privateBlock (const Bytes& data, std::uint64_t sizeField)
    {
        Bytes block (8, 0);
        block.insert (block.end(), data.begin(), data.end());

        // Written as given, without a comparison with data.size(), so that a test can claim a size
        // the block does not have.
        for (int shift = 0; shift < 64; shift += 8)
            block.push_back ((std::uint8_t) (sizeField >> shift));

        block.insert (block.end(), privateDataMarker.begin(), privateDataMarker.end());
        return block;
    }

    // 8 zeros, 8 size bytes and 15 marker characters make 31 bytes around the data. This has to
    // stay below privateDataMarker: objects at namespace scope are constructed from top to bottom,
    // and this one reads the marker's size.
    const std::size_t privateBlockOverhead = 8 + 8 + privateDataMarker.size();

    /** A processor blob that sets the crossover to 250 Hz and nothing else. */
    const Bytes freq250Blob = stateBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Bassmerge><PARAM id=\"freq\" value=\"250.0\"/></Bassmerge>");
    // 230 is 250 Hz less the range's lower end of 20 Hz, and 480 is the span of the range. The
    // exponent is the skew that puts 120 Hz in the middle: (100 / 480) ^ 0.4419 is about 0.5. For
    // 250 Hz the result is about 0.722, which the 1e-6 tolerance tells clearly from the 0.75 that
    // movedAwayFromDefaults sets.
    const double freq250Normalised = std::pow (230.0 / 480.0, 0.4418845772743225);

    void expectValuesNear (const std::vector<double>& values, const std::vector<double>& expected)
    {
        // Keeps the loop from indexing past a shorter vector. A fatal failure returns from this
        // helper only, and the calling test goes on.
        ASSERT_EQ (values.size(), expected.size());

        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (values[i], expected[i], 1e-6) << "parameter " << i;
    }

    bool contains (const Bytes& bytes, const std::string& text)
    {
        // Compares unsigned bytes with chars, which suits the ASCII texts searched for here. Where
        // char is signed, a character above 127 would not match its byte.
        return std::search (bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
    }

    struct HostStateTest : testing::Test
    {
        IPtr<IPluginFactory> factory = bassmergeModule().getFactory();

        /** Moves parameters as a host's automation does: in the changes of a processed block. */
        static void automate (PluginInstance& plugin, const std::vector<std::pair<int, double>>& indexAndValue)
        {
            ParameterChanges changes;

            for (const auto& [index, value] : indexAndValue)
                changes.add (plugin.parameterId (index), value);

            // The session lasts for a single block of 64 samples, which carries the changes to the
            // component. The controller is updated from the component afterwards, so that call has
            // to stay last.
            AudioSession session (plugin, 48000.0, 64);
            StereoBuffer silence (64), output (64);
            ASSERT_EQ (session.process (silence, output, &changes), kResultOk);
            plugin.updateControllerFromComponent();
        }

        /** The crossover at 0.75, listen and the framework's bypass on: a state that a
            restore which wrongly reads or resets anything would visibly change.
        */
        std::unique_ptr<PluginInstance> movedAwayFromDefaults() const
        {
            auto plugin = std::make_unique<PluginInstance> (*factory);
            automate (*plugin, { { freq, 0.75 }, { listen, 1.0 }, { bypass, 1.0 } });
            return plugin;
        }

        /** The wrapper's private data as it saves it, with the bypass switch on or off. */
        Bytes savedPrivateData (bool bypassed) const
        {
            PluginInstance plugin (*factory);
            // Only the bypass moves, so the blob in front is still the default one of 199 bytes.
            // The data therefore starts at 199 + 8 = 207 and stops 8 + 15 = 23 bytes before the
            // end. Moving another parameter as well could change the length of the text and shift
            // the cut.
            automate (plugin, { { bypass, bypassed ? 1.0 : 0.0 } });
            const auto state = plugin.saveState();
            const auto dataStart = state.begin() + (long) stateBlob (defaultStateText).size() + 8;
            return { dataStart, state.end() - (long) (8 + privateDataMarker.size()) };
        }
    };
} // namespace

TEST_F (HostStateTest, DefaultStateIsTheBlobThenTheWrappersPrivateBlock)
{
    PluginInstance plugin (*factory);
    const auto state = plugin.saveState();
    const auto expectedBlob = stateBlob (defaultStateText);

    // 4 bytes of magic, 4 of length, 190 characters and the zero.
    ASSERT_EQ (expectedBlob.size(), 199u);
    // More than 199 + 31 = 230 bytes means that the private data is not empty, and it keeps the
    // iterator arithmetic below inside the state.
    ASSERT_GT (state.size(), expectedBlob.size() + 16 + privateDataMarker.size());
    EXPECT_TRUE (std::equal (expectedBlob.begin(), expectedBlob.end(), state.begin()));

    // The private block: eight zero bytes, the wrapper's data (its bypass state), the
    // size of that data as 64 bits, and the marker at the very end.
    const Bytes privateBlock (state.begin() + (long) expectedBlob.size(), state.end());
    // From here on privateBlock is the local copy, which hides the helper function of the same
    // name.
    EXPECT_TRUE (std::all_of (privateBlock.begin(), privateBlock.begin() + 8, [] (auto b) { return b == 0; }));
    EXPECT_EQ (std::string (privateBlock.end() - (long) privateDataMarker.size(), privateBlock.end()), privateDataMarker);

    // Counted back from the end: 15 marker bytes, then the 8 bytes of the field. With n bytes of
    // data the block is n + 31 long, so the field has to read n.
    const auto dataSize = littleEndian64 (privateBlock.data() + privateBlock.size() - privateDataMarker.size() - 8);
    EXPECT_EQ (dataSize, privateBlock.size() - 16 - privateDataMarker.size());
    EXPECT_TRUE (contains (privateBlock, "Bypass"));
}

TEST_F (HostStateTest, ASecondInstanceRestoresEveryParameter)
{
    PluginInstance original (*factory);
    // Index 4 is the bypass, which the blob does not name, so the restore has to use both parts of
    // the stream to bring back all five values.
    automate (original, { { 0, 0.75 }, { 1, 1.0 }, { 2, 0.25 }, { 3, 1.0 }, { 4, 1.0 } });
    const auto saved = original.saveState();

    PluginInstance restored (*factory);
    ASSERT_EQ (restored.restoreState (saved), kResultTrue);

    const std::vector<double> expected { 0.75, 1.0, 0.25, 1.0, 1.0 };
    expectValuesNear (restored.normalisedValues(), expected);

    // Comparing bytes is stricter than the tolerance above: a value that drifted slightly on its
    // way through the text would show here.
    EXPECT_EQ (restored.saveState(), saved);
}

TEST_F (HostStateTest, AStateWithoutSomeParametersKeepsThemAcrossSaves)
{
    // Listen on and a narrow width, then a project state that names only the crossover.
    PluginInstance plugin (*factory);
    automate (plugin, { { 2, 0.25 }, { 3, 1.0 } });

    const auto onlyFreq = stateBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Bassmerge><PARAM id=\"freq\" value=\"250.0\"/></Bassmerge>");
    ASSERT_EQ (plugin.restoreState (onlyFreq), kResultTrue);

    // This instance still has its defaults, so width 0.25 and listen 1.0 can reach it only through
    // the stream. The save must therefore have written parameters that onlyFreq left out. Slope
    // was not moved and stays at 0.5.
    PluginInstance fresh (*factory);
    ASSERT_EQ (fresh.restoreState (plugin.saveState()), kResultTrue);

    const auto values = fresh.normalisedValues();
    EXPECT_NEAR (values[0], freq250Normalised, 1e-6);
    EXPECT_NEAR (values[1], 0.5, 1e-6);
    EXPECT_NEAR (values[2], 0.25, 1e-6);
    EXPECT_NEAR (values[3], 1.0, 1e-6);
}

TEST_F (HostStateTest, UnreadableStatesChangeNothing)
{
    const auto plugin = movedAwayFromDefaults();
    const auto before = plugin->saveState();
    const auto valuesBefore = plugin->normalisedValues();

    // Some entries have a correct magic and length, so that reading gets past the header: "not
    // XML" is wrong only in its text, and the other plug-in's state only in its tag name. The
    // entry of seven bytes ends inside the length field.
    const std::pair<const char*, Bytes> states[] = {
        { "empty stream", {} },
        { "another plug-in's state", stateBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Other><PARAM id=\"freq\" value=\"20.0\"/></Other>") },
        { "not XML", stateBlob ("freq=20") },
        { "too short", { 'V', 'C', '2', '!', 0, 0, 0 } },
        // A private block's size field of 50 000 000 in a 36-byte stream.
        { "private block far larger than the stream", fromHex<Bytes> ("56433221040000003c612f3e0080f0fa02000000004a5543455072697661746544617461") },
        // Blobs that have broken the processor's own reading.
        { "overlong UTF-8 forms, no magic", fromHex<Bytes> ("3221be000101000009c1ad2fc1adc1adc1adc1adc1adc1ad65c1ad65") },
        { "value text with a long exponent", fromHex<Bytes> ("56433221223f3e203c426173736d657267653e3c502069643d22667265712276616c75653d22336534363530303132313733223e3c2f") },
        { "character reference cut off at the end", fromHex<Bytes> ("56433221be6d00003c643e262358") },
        { "binary data of a negative size",
          stateBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Bassmerge><PARAM id=\"freq\" base64:value=\"-1.AAAA\"/></Bassmerge>") },
    };

    for (const auto& [description, state] : states)
    {
        SCOPED_TRACE (description);
        // One instance takes all the streams in turn, which works because each has to leave no
        // trace. The return code is not checked; the values and the saved bytes decide.
        plugin->restoreState (state);
        EXPECT_EQ (plugin->normalisedValues(), valuesBefore);
        EXPECT_EQ (plugin->saveState(), before);
    }
}

TEST_F (HostStateTest, APrivateBlockWhoseSizeDoesNotFitIsHandedOnAsTheProcessorsData)
{
    // The processor's blob reads its own length field, so bytes after it do not stop it from
    // restoring: 250 Hz shows that the processor was handed the stream as it came.
    const auto total = freq250Blob.size() + privateBlockOverhead;
    // The blob has 103 bytes, so total is 134 and this is 103 again. A field of 103 makes the
    // block cover all 134 bytes and leaves nothing for the processor, while 104 would need 135.
    const auto largestThatFits = total - privateBlockOverhead;

    // The last two sizes probe the arithmetic. 2^63 is negative when read as a signed number, and
    // 2^64 - 1 plus the 31 bytes of overhead wraps round to 30 in 64 bits, which a check on the
    // sum would take for a fit.
    const struct
    {
        const char* description;
        std::uint64_t sizeField;
        bool processorRestores;
    } cases[] = {
        { "zero: an empty block", 0, true },
        { "the largest that fits: the block is the whole stream", largestThatFits, false },
        { "one byte more than fits", largestThatFits + 1, true },
        { "the stream's size", total, true },
        { "50 000 000", 50'000'000, true },
        { "2^63", std::uint64_t { 1 } << 63, true },
        { "2^64 - 1", ~std::uint64_t { 0 }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // Each case needs a new instance: once 250 Hz had been restored, a later case could not
        // show whether the processor was reached.
        const auto plugin = movedAwayFromDefaults();
        const auto before = plugin->saveState();
        auto expected = plugin->normalisedValues();

        if (c.processorRestores)
            expected[freq] = freq250Normalised;

        const auto state = concatenated (freq250Blob, privateBlock ({}, c.sizeField));
        ASSERT_EQ (state.size(), total);
        plugin->restoreState (state);

        expectValuesNear (plugin->normalisedValues(), expected);

        if (! c.processorRestores)
            EXPECT_EQ (plugin->saveState(), before);
    }
}

TEST_F (HostStateTest, OnlyTheWrappersOwnPrivateDataSetsTheBypass)
{
    const auto bypassOn = savedPrivateData (true);
    const auto bypassOff = savedPrivateData (false);
    // If the two were equal, the cases below could not tell bypass data that was read from data
    // that was ignored.
    ASSERT_NE (bypassOn, bypassOff);

    // A tree reader given the private data would recurse once per level of this nesting.
    Bytes deeplyNested (bypassOff.begin(), bypassOff.end() - 1);
    // A JUCE value tree is stored as its name, a property count and a child count, and a count of
    // 1 takes two bytes, 1 and 1. The final byte dropped above was the child count of 0, so the
    // root now announces one child. Each level below is a tree named "a" with no properties and
    // one child, five bytes each or 2.5 million in all.
    deeplyNested.push_back (1);
    deeplyNested.push_back (1);

    for (int level = 0; level < 500'000; ++level)
        deeplyNested.insert (deeplyNested.end(), { 'a', 0, 0, 1, 1 });

    Bytes cutShort (bypassOn.begin(), bypassOn.end() - 1);

    const struct
    {
        const char* description;
        Bytes data;
        double bypassAfter; // the instance starts bypassed
    } cases[] = {
        { "the wrapper's data for bypass off", bypassOff, 0.0 },
        { "the wrapper's data for bypass on", bypassOn, 1.0 },
        { "the data for bypass on, cut short by a byte", cutShort, 1.0 },
        { "trees nested 500 000 levels deep", deeplyNested, 1.0 },
        { "text", { 'B', 'y', 'p', 'a', 's', 's', '=', '0' }, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        const auto plugin = movedAwayFromDefaults();
        auto expected = plugin->normalisedValues();
        // The crossover changes in every case: whatever becomes of the private data, the processor
        // has to receive the blob in front of it.
        expected[freq] = freq250Normalised;
        expected[bypass] = c.bypassAfter;

        // The size field matches the data here, so the block itself is well formed and only its
        // contents differ between the cases.
        plugin->restoreState (concatenated (freq250Blob, privateBlock (c.data, c.data.size())));

        expectValuesNear (plugin->normalisedValues(), expected);
    }
}

TEST_F (HostStateTest, WhatARestoreLeavesSavesEveryValueAndRestoresIdenticallyInAFreshInstance)
{
    // Shapes the module fuzzer found: values the restore took without changing a parameter,
    // and parameters the blob does not name or gives no value.
    const std::pair<const char*, std::string> bodies[] = {
        { "listen far above its range while already on", "<PARAM id=\"listen\" value=\"200.0\"/>" },
        { "slope without a value while at its default", "<PARAM id=\"slope\"/>" },
        { "only width", "<PARAM id=\"width\" value=\"37.0\"/>" },
    };

    for (const auto& [description, body] : bodies)
    {
        SCOPED_TRACE (description);
        // The first two cases depend on this start: listen is already on, and slope is left at its
        // default.
        const auto plugin = movedAwayFromDefaults();
        ASSERT_EQ (plugin->restoreState (stateBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Bassmerge>" + body + "</Bassmerge>")),
                   kResultTrue);
        const auto saved = plugin->saveState();

        // The searched text stops at the opening quote, so it shows that each parameter was saved
        // with a value attribute, whatever the value is.
        for (const auto* id : { "freq", "listen", "slope", "width" })
            EXPECT_TRUE (contains (saved, "<PARAM id=\"" + std::string (id) + "\" value=\"")) << id;

        PluginInstance fresh (*factory);
        ASSERT_EQ (fresh.restoreState (saved), kResultTrue);
        EXPECT_EQ (fresh.saveState(), saved);
        // Exact, without a tolerance, and it includes the bypass, which the restored body did not
        // mention.
        EXPECT_EQ (fresh.normalisedValues(), plugin->normalisedValues());
    }
}
