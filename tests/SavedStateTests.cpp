#include "processor/BassmergeProcessor.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <map>
#include <string>

namespace
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    std::string stateText (const std::string& rootAndChildren)
    {
        return declaration + rootAndChildren;
    }

    const std::string defaultText = stateText ("<Bassmerge><PARAM id=\"freq\" value=\"120.0\"/><PARAM id=\"listen\" value=\"0.0\"/>"
                                               "<PARAM id=\"slope\" value=\"1.0\"/><PARAM id=\"width\" value=\"100.0\"/></Bassmerge>");

    /** The bytes of a state blob: magic, a 32-bit little-endian length field, text, terminator. */
    std::string blobWithHeader (const std::string& magic, juce::uint32 lengthField, const std::string& text, bool terminated = true)
    {
        std::string blob = magic;

        for (int shift = 0; shift < 32; shift += 8)
            blob += (char) ((lengthField >> shift) & 0xff);

        return blob + text + (terminated ? std::string (1, '\0') : std::string());
    }

    std::string blob (const std::string& text)
    {
        return blobWithHeader ("VC2!", (juce::uint32) text.size(), text);
    }

    using Values = std::map<std::string, float>;

    /** A processor with the few helpers the cases need, as a host would see it. */
    struct Plugin
    {
        BassmergeProcessor processor;

        void set (const char* id, float plainValue)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        void setNonDefaults()
        {
            set ("freq", 300.0f);
            set ("slope", 2.0f);
            set ("width", 50.0f);
            set ("listen", 1.0f);
        }

        Values values() const
        {
            Values result;

            for (const auto* id : { "freq", "slope", "width", "listen" })
                result[id] = processor.parameters.getRawParameterValue (id)->load();

            return result;
        }

        std::string save()
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return std::string ((const char*) block.getData(), block.getSize());
        }

        void restore (const std::string& bytes, int size)
        {
            processor.setStateInformation (bytes.data(), size);
        }

        void restore (const std::string& bytes)
        {
            restore (bytes, (int) bytes.size());
        }
    };

    struct SavedStateTest : testing::Test, Plugin
    {
    };
} // namespace

//==============================================================================
TEST_F (SavedStateTest, DefaultStateIsTheWorkedExample)
{
    const auto saved = save();

    ASSERT_EQ (saved.size(), 199u);
    EXPECT_EQ (saved.substr (0, 8), std::string ("VC2!\xBE\0\0\0", 8));
    EXPECT_EQ (saved, blob (defaultText));
}

TEST_F (SavedStateTest, SavingReplacesWhateverTheBlockHeld)
{
    juce::MemoryBlock block (1000);
    block.fillWith (0xAB);

    processor.getStateInformation (block);

    EXPECT_EQ (std::string ((const char*) block.getData(), block.getSize()), blob (defaultText));
}

TEST_F (SavedStateTest, ValuesWithFractionsAreWrittenWithSixteenDigits)
{
    // The crossover holds the 32-bit value nearest 123.456 exactly; the nearest 57.3 is
    // not a step of its skewed range, so it holds the closest value that is.
    struct FractionCase
    {
        float value;
        const char* saved;
    };

    for (const auto& c : { FractionCase { 123.456f, "123.4560012817383" }, FractionCase { 57.3f, "57.29998779296875" } })
    {
        SCOPED_TRACE (c.value);
        set ("freq", c.value);
        set ("width", 137.0f);

        EXPECT_EQ (save(), blob (stateText (std::string ("<Bassmerge><PARAM id=\"freq\" value=\"") + c.saved + "\"/>"
                                            + "<PARAM id=\"listen\" value=\"0.0\"/><PARAM id=\"slope\" value=\"1.0\"/>"
                                            + "<PARAM id=\"width\" value=\"137.0\"/></Bassmerge>")));
    }
}

TEST_F (SavedStateTest, RestoredValueTextsThatMatchTheirParametersAreKept)
{
    // "123.456" is the value the crossover then holds, so its text is saved as it came;
    // "57.3" is not, and the next save writes the value held instead.
    const auto restoredText = [] (const std::string& freqText)
    {
        return stateText ("<Bassmerge><PARAM id=\"freq\" value=\"" + freqText + "\"/><PARAM id=\"listen\" value=\"0.0\"/>"
                          + "<PARAM id=\"slope\" value=\"1.0\"/><PARAM id=\"width\" value=\"100.0\"/></Bassmerge>");
    };

    restore (blob (restoredText ("123.456")));
    EXPECT_EQ (save(), blob (restoredText ("123.456")));

    restore (blob (restoredText ("57.3")));
    EXPECT_EQ (save(), blob (restoredText ("57.29998779296875")));
}

TEST_F (SavedStateTest, SavedStateRestoresIntoAnotherProcessor)
{
    setNonDefaults();
    const auto saved = save();

    Plugin other;
    other.restore (saved);
    EXPECT_EQ (other.values(), values());
    EXPECT_EQ (other.save(), saved);
}

//==============================================================================
namespace
{
    struct RejectedBlob
    {
        const char* description;
        std::string bytes;
        int size; // -1: the size of bytes
    };

    const std::string validText = stateText ("<Bassmerge><PARAM id=\"freq\" value=\"20.0\"/><PARAM id=\"listen\" value=\"0.0\"/>"
                                             "<PARAM id=\"slope\" value=\"0.0\"/><PARAM id=\"width\" value=\"0.0\"/></Bassmerge>");

    const RejectedBlob rejectedBlobs[] = {
        { "nothing", "", -1 },
        { "eight bytes", blobWithHeader ("VC2!", 5, "", false), -1 },
        { "eight bytes of a valid blob", blob (validText), 8 },
        { "a negative size", blob (validText), -1000 },
        { "wrong magic", blobWithHeader ("VC3!", (juce::uint32) validText.size(), validText), -1 },
        { "length field 0", blobWithHeader ("VC2!", 0, validText), -1 },
        { "length field with its top bit set", blobWithHeader ("VC2!", 0x80000000u | (juce::uint32) validText.size(), validText), -1 },
        { "text starting with a zero byte", blob (std::string (1, '\0') + validText), -1 },
        { "text that is not XML", blob ("freq=20 slope=0 width=0"), -1 },
        { "XML that is not well-formed", blob (stateText ("<Bassmerge><PARAM id=\"freq\" value=\"20.0\"></Bassmerge>")), -1 },
        { "cut off inside the text", blob (validText), 60 },
        { "another plug-in's state", blob (stateText ("<OtherPlugin><PARAM id=\"freq\" value=\"20.0\"/></OtherPlugin>")), -1 },
        { "root named with a prefix", blob (stateText ("<BassmergeX><PARAM id=\"freq\" value=\"20.0\"/></BassmergeX>")), -1 },

        // The framework's XML parser reads past the end of text that is not valid UTF-8,
        // and never returns from a processing instruction inside an element that text follows.
        { "bytes that start no UTF-8 sequence", blob (stateText ("<Bassmerge><PARAM id=\"freq\" \xff\xff value=\"20.0\"/></Bassmerge>")), -1 },
        { "a lone UTF-8 continuation byte", blob (stateText ("<Bassmerge><PARAM id=\"freq\" \x80 value=\"20.0\"/></Bassmerge>")), -1 },
        { "a UTF-8 sequence cut short", blob (stateText ("<Bassmerge><PARAM id=\"freq\" \xe2\x82 value=\"20.0\"/></Bassmerge>")), -1 },
        { "an instruction inside the root", blob (stateText ("<Bassmerge><?pi?> text<PARAM id=\"freq\" value=\"20.0\"/></Bassmerge>")), -1 },
        { "a second declaration inside the root", blob (stateText ("<Bassmerge><PARAM id=\"freq\" value=\"20.0\"/><?xml version=\"1.0\"?>x</Bassmerge>")), -1 },
    };
} // namespace

TEST_F (SavedStateTest, UnreadableBlobsLeaveParametersAndStateAsTheyWere)
{
    setNonDefaults();
    const auto before = values();
    const auto savedBefore = save();

    for (const auto& rejected : rejectedBlobs)
    {
        SCOPED_TRACE (rejected.description);
        restore (rejected.bytes, rejected.size == -1 ? (int) rejected.bytes.size() : rejected.size);

        EXPECT_EQ (values(), before);
        EXPECT_EQ (save(), savedBefore);
    }
}

//==============================================================================
TEST_F (SavedStateTest, LengthFieldLargerThanTheDataIsCutToTheData)
{
    setNonDefaults();
    restore (blobWithHeader ("VC2!", (juce::uint32) defaultText.size() + 1000, defaultText));

    EXPECT_EQ (save(), blob (defaultText));
}

TEST_F (SavedStateTest, TerminatingZeroIsNotNeeded)
{
    setNonDefaults();
    restore (blobWithHeader ("VC2!", (juce::uint32) defaultText.size(), defaultText, false));

    EXPECT_EQ (save(), blob (defaultText));
}

TEST_F (SavedStateTest, RootInAnotherLetterCaseIsAcceptedAndKept)
{
    const auto lowerCase = stateText ("<bassmerge><PARAM id=\"freq\" value=\"20.0\"/><PARAM id=\"listen\" value=\"1.0\"/>"
                                      "<PARAM id=\"slope\" value=\"0.0\"/><PARAM id=\"width\" value=\"200.0\"/></bassmerge>");
    restore (blob (lowerCase));

    EXPECT_EQ (values(), (Values { { "freq", 20.0f }, { "listen", 1.0f }, { "slope", 0.0f }, { "width", 200.0f } }));
    EXPECT_EQ (save(), blob (lowerCase));

    // The tree now has the other spelling; the usual one is still read.
    restore (blob (defaultText));
    EXPECT_EQ (values()["freq"], 120.0f);
}

TEST_F (SavedStateTest, MissingParametersKeepTheirValuesAndAreAppendedInIdentifierOrder)
{
    setNonDefaults();
    restore (blob (stateText ("<Bassmerge><PARAM id=\"freq\" value=\"500.0\"/></Bassmerge>")));

    EXPECT_EQ (values(), (Values { { "freq", 500.0f }, { "listen", 1.0f }, { "slope", 2.0f }, { "width", 50.0f } }));

    const auto saved = save();
    EXPECT_EQ (saved, blob (stateText ("<Bassmerge><PARAM id=\"freq\" value=\"500.0\"/><PARAM id=\"listen\" value=\"1.0\"/>"
                                       "<PARAM id=\"slope\" value=\"2.0\"/><PARAM id=\"width\" value=\"50.0\"/></Bassmerge>")));

    // The values survive the next project load into a fresh processor.
    Plugin fresh;
    fresh.restore (saved);
    EXPECT_EQ (fresh.values(), values());
}

TEST_F (SavedStateTest, MissingParametersOfAFreshProcessorAreSavedWithTheirValues)
{
    // A fresh processor whose tree has been flushed once, as its timer does: the
    // parameters a blob leaves out must still be saved with values.
    save();
    set ("listen", 1.0f);
    save();

    restore (blob (stateText ("<Bassmerge><PARAM id=\"width\" value=\"150.0\"/></Bassmerge>")));
    const auto saved = save();

    EXPECT_EQ (saved.find ("<PARAM id=\"listen\"/>"), std::string::npos);
    EXPECT_NE (saved.find ("<PARAM id=\"listen\" value=\"1.0\"/>"), std::string::npos);

    Plugin fresh;
    fresh.restore (saved);
    EXPECT_EQ (fresh.values(), (Values { { "freq", 120.0f }, { "listen", 1.0f }, { "slope", 1.0f }, { "width", 150.0f } }));
}

TEST_F (SavedStateTest, ElementWithoutValueStandsForTheDefault)
{
    setNonDefaults();
    restore (blob (stateText ("<Bassmerge><PARAM id=\"freq\"/><PARAM id=\"listen\" value=\"1.0\"/>"
                              "<PARAM id=\"slope\" value=\"2.0\"/><PARAM id=\"width\" value=\"50.0\"/></Bassmerge>")));

    EXPECT_EQ (values()["freq"], 120.0f);
    EXPECT_EQ (values()["width"], 50.0f);
}

TEST_F (SavedStateTest, WhatNamesNothingIsKeptForTheNextSave)
{
    const auto withExtras = stateText ("<Bassmerge version=\"2\"><PARAM id=\"width\" value=\"150.0\"/><Note text=\"hi\"/>"
                                       "<PARAM id=\"freq\" value=\"200.0\"/><PARAM id=\"listen\" value=\"0.0\"/>"
                                       "<PARAM id=\"slope\" value=\"0.0\"/></Bassmerge>");
    restore (blob (withExtras));

    EXPECT_EQ (save(), blob (withExtras));
}

//==============================================================================
// A value that reads as not-a-number would pass through the parameter's range unclamped
// and leave the parameter, and the filters with it, at NaN. It leaves the parameter as it
// was, while the same blob sets the others; the next save holds the kept value.
TEST_F (SavedStateTest, ValueThatIsNotANumberLeavesItsParameterAsItWas)
{
    const Values inBlob { { "freq", 500.0f }, { "listen", 0.0f }, { "slope", 0.0f }, { "width", 0.0f } };

    for (const std::string notANumber : { "nan", "-nan", "NaN" })
    {
        for (const auto& unreadable : inBlob)
        {
            const auto& unreadableId = unreadable.first;
            SCOPED_TRACE (unreadableId + " = " + notANumber);
            setNonDefaults();
            auto expected = values();
            std::string children;

            for (const auto& [id, value] : inBlob)
            {
                const auto text = id == unreadableId ? notANumber : std::to_string (value);
                children += "<PARAM id=\"" + id + "\" value=\"" + text + "\"/>";

                if (id != unreadableId)
                    expected[id] = value;
            }

            restore (blob (stateText ("<Bassmerge>" + children + "</Bassmerge>")));

            EXPECT_EQ (values(), expected);
            EXPECT_EQ (save().find ("nan"), std::string::npos);
        }
    }
}
