#include "processor/BassmergeProcessor.h"
#include "processor/StrictUtf8.h"
#include "support/HexBytes.h"
#include "support/PlainValue.h"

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

    std::string nested (const std::string& name, int depth)
    {
        std::string text;

        for (int i = 0; i < depth; ++i)
            text += "<" + name + ">";

        for (int i = 0; i < depth; ++i)
            text += "</" + name + ">";

        return text;
    }

    using Values = std::map<std::string, float>;

    /** A processor with the few helpers the cases need, as a host would see it. */
    struct Plugin
    {
        BassmergeProcessor processor;

        void set (const char* id, float plainValue) { rig::setPlainValue (processor, id, plainValue); }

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

    /** What a processor saves restores into a fresh one, which then holds the same values
        and saves the same bytes: the next project load gives back what was restored.
    */
    void expectTheNextLoadGivesItBack (Plugin& plugin)
    {
        const auto saved = plugin.save();
        Plugin fresh;
        fresh.restore (saved);
        EXPECT_EQ (fresh.values(), plugin.values());
        EXPECT_EQ (fresh.save(), saved);
    }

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
    expectTheNextLoadGivesItBack (*this);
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

        { "a second declaration inside the root", blob (stateText ("<Bassmerge><PARAM id=\"freq\" value=\"20.0\"/><?xml version=\"1.0\"?>x</Bassmerge>")), -1 },
        { "text after the root element", blob (stateText ("<Bassmerge><PARAM id=\"freq\" value=\"20.0\"/></Bassmerge>x")), -1 },
        { "a character reference cut off at the end", blob (stateText ("<Bassmerge><PARAM id=\"freq\" value=\"20.0\"/>&#X")), -1 },
        { "a reference to a character XML does not allow", blob (stateText ("<Bassmerge><PARAM id=\"freq\" value=\"&#1;\"/></Bassmerge>")), -1 },
        { "nested deeper than any state", blob (stateText ("<Bassmerge>" + nested ("a", 300) + "<PARAM id=\"freq\" value=\"20.0\"/></Bassmerge>")), -1 },
        { "nested deep enough to exhaust a recursive reader", blob (stateText ("<Bassmerge>" + nested ("a", 200000) + "</Bassmerge>")), -1 },

        // Text that is not UTF-8, wherever it sits. The framework's strings miscount such
        // bytes and write past their end.
        { "bytes that start no UTF-8 sequence", blob (stateText ("<Bassmerge><PARAM id=\"freq\" \xff\xff value=\"20.0\"/></Bassmerge>")), -1 },
        { "a lone UTF-8 continuation byte", blob (stateText ("<Bassmerge><PARAM id=\"freq\" \x80 value=\"20.0\"/></Bassmerge>")), -1 },
        { "a UTF-8 sequence cut short", blob (stateText ("<Bassmerge><PARAM id=\"freq\" \xe2\x82 value=\"20.0\"/></Bassmerge>")), -1 },
        { "an overlong UTF-8 form in a value", blob (stateText ("<Bassmerge><PARAM id=\"freq\" value=\"20.0\" note=\"\xc1\xad\"/></Bassmerge>")), -1 },
        { "an overlong UTF-8 form in a comment", blob (stateText ("<Bassmerge><!-- \xe0\x80\xaf --><PARAM id=\"freq\" value=\"20.0\"/></Bassmerge>")), -1 },
        { "a UTF-8 surrogate", blob (stateText ("<Bassmerge><PARAM id=\"freq\" value=\"20.0\" note=\"\xed\xa0\x80\"/></Bassmerge>")), -1 },

        // Blobs that crashed or misbehaved in the framework's reading of the state.
        { "overlong UTF-8 without the magic", fromHex ("3221be000101000009c1ad2fc1adc1adc1adc1adc1adc1ad65c1ad65"), -1 },
        { "a long exponent in broken XML",
          fromHex ("56433221223f3e203c426173736d657267653e3c502069643d22667265712276616c75653d22336534363530303132313733223e3c2f"), -1 },
        { "a cut-off character reference", fromHex ("56433221be6d00003c643e262358"), -1 },
        { "a private block whose size overruns the blob",
          fromHex ("56433221040000003c612f3e0080f0fa02000000004a5543455072697661746544617461"), -1 },

        // The framework reads an attribute named "base64:..." as binary data, allocating the
        // byte count in front of its '.' at once, read with no check.
        { "binary data of a negative size", blob (stateText ("<Bassmerge><PARAM id=\"freq\" base64:value=\"-1.AAAA\"/></Bassmerge>")), -1 },
        { "binary data of a size past any integer", blob (stateText ("<Bassmerge base64:note=\"99999999999.AAAA\"><PARAM id=\"freq\" value=\"20.0\"/></Bassmerge>")), -1 },
        { "binary data of a negative size on an empty root", blob (stateText ("<Bassmerge base64:note=\"-1.\"/>")), -1 },
        { "binary data under the name of another attribute",
          blob (stateText ("<Bassmerge><PARAM id=\"freq\" base64:value=\"0.n\" value=\"20.0\"/></Bassmerge>")), -1 },
        { "binary data without a name", blob (stateText ("<Bassmerge base64:=\"0.A\"><PARAM id=\"freq\" value=\"20.0\"/></Bassmerge>")), -1 },
        { "binary data larger than its text holds", blob (stateText ("<Bassmerge><PARAM id=\"freq\" value=\"20.0\" base64:note=\"100000000.AA\"/></Bassmerge>")), -1 },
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
namespace
{
    struct ReadableBlob
    {
        const char* description;
        std::string rootAndChildren;
        Values changed; // the values it sets; the others stay as they were
    };

    std::string freqElement (const std::string& valueText)
    {
        return "<Bassmerge><PARAM id=\"freq\" value=\"" + valueText + "\"/></Bassmerge>";
    }

    const ReadableBlob readableBlobs[] = {
        { "a comment holding an instruction's opening",
          "<Bassmerge><!-- <? --><PARAM id=\"freq\" value=\"20.0\"/></Bassmerge>", { { "freq", 20.0f } } },
        { "CDATA holding an instruction",
          "<Bassmerge><![CDATA[<?pi?>]]><PARAM id=\"freq\" value=\"20.0\"/></Bassmerge>", { { "freq", 20.0f } } },
        { "an instruction inside the root, text after it",
          "<Bassmerge><?pi?> text<PARAM id=\"freq\" value=\"20.0\"/></Bassmerge>", { { "freq", 20.0f } } },
        { "character references in a value", freqElement ("&#50;&#x30;0.0"), { { "freq", 200.0f } } },
        { "a value with white space around it",
          "<Bassmerge><PARAM id=\"width\" value=\" 150&#9;\"/></Bassmerge>",
          { { "width", 150.0f } } },
        { "a long positive exponent", freqElement ("3e4650012173"), { { "freq", 500.0f } } },
        { "a long exponent on zero", freqElement ("0.0e66666666666"), { { "freq", 20.0f } } },
        { "a long negative exponent", freqElement ("-7e-4650012173"), { { "freq", 20.0f } } },
        { "a short exponent past the float range", freqElement ("-1e300"), { { "freq", 20.0f } } },
        { "a mantissa of a thousand digits", freqElement (std::string (1000, '9')), { { "freq", 500.0f } } },
        { "values held to the range where the parameters already are",
          "<Bassmerge><PARAM id=\"listen\" value=\"7\"/><PARAM id=\"slope\" value=\"99\"/></Bassmerge>", {} },
        { "an attribute default from a document type, which the document does not state",
          "<!DOCTYPE Bassmerge [<!ATTLIST PARAM value CDATA \"20.0\">]><Bassmerge><PARAM id=\"freq\"/></Bassmerge>",
          { { "freq", 120.0f } } },
        { "an entity from a document type",
          "<!DOCTYPE Bassmerge [<!ENTITY low \"20.0\">]><Bassmerge><PARAM id=\"freq\" value=\"&low;\"/></Bassmerge>",
          { { "freq", 20.0f } } },
        { "binary data for a value, which holds no number",
          "<Bassmerge><PARAM id=\"freq\" base64:value=\"3.AAAA\"/><PARAM id=\"width\" value=\"150\"/></Bassmerge>",
          { { "width", 150.0f } } },
        { "binary data beside a parameter, and a binary name with no size",
          "<Bassmerge base64:note=\"AAAA\"><PARAM id=\"freq\" value=\"20.0\" base64:note=\"2.AAA\"/></Bassmerge>",
          { { "freq", 20.0f } } },
        { "every character of the Unicode range",
          "<Bassmerge note=\"\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80\xf4\x8f\xbf\xbd\">"
          "<PARAM id=\"freq\" value=\"20.0\"/></Bassmerge>",
          { { "freq", 20.0f } } },
    };
} // namespace

TEST_F (SavedStateTest, ReadableBlobsRestoreSafely)
{
    for (const auto& readable : readableBlobs)
    {
        SCOPED_TRACE (readable.description);
        setNonDefaults();
        auto expected = values();

        for (const auto& [id, value] : readable.changed)
            expected[id] = value;

        restore (blob (stateText (readable.rootAndChildren)));
        EXPECT_EQ (values(), expected);
        expectTheNextLoadGivesItBack (*this);
    }
}

// On the skewed crossover range the parameter's float steps move some values by a unit in
// the last place, and again on the next restore; what is saved must restore to itself.
TEST_F (SavedStateTest, RestoredCrossoverSurvivesTheNextProjectLoad)
{
    for (const std::string type : { "PARAM", "Other" })
    {
        for (const std::string text : { "112.0", "112.00003", "57.3", "273.0", "499.99" })
        {
            SCOPED_TRACE (type + " " + text);
            restore (blob (stateText ("<Bassmerge><" + type + " id=\"freq\" value=\"" + text + "\"/></Bassmerge>")));
            EXPECT_NEAR (values()["freq"], std::stof (text), 1.0e-4f);
            expectTheNextLoadGivesItBack (*this);
        }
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

TEST_F (SavedStateTest, ElementsWithoutValuesAreSavedWithValues)
{
    // The parameters already sit at their defaults, so restoring changes none of them;
    // the next save must still hold every value.
    restore (blob (stateText ("<Bassmerge><PARAM id=\"freq\"/><PARAM id=\"listen\"/><PARAM id=\"slope\"/>"
                              "<PARAM id=\"width\"/></Bassmerge>")));

    EXPECT_EQ (save(), blob (defaultText));
}

TEST_F (SavedStateTest, DeclaredEncodingIsIgnoredForUtf8)
{
    // The framework writes UTF-8 whatever it declares, so a declaration of another
    // encoding does not turn "\xc3\xa9" (e acute) into two Latin-1 characters.
    restore (blob ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?> <Bassmerge note=\"\xc3\xa9\"/>"));

    EXPECT_NE (save().find ("<Bassmerge note=\"&#233;\">"), std::string::npos);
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
// was, as a text that is no number at all does, while the same blob sets the others; the
// next save holds the kept value.
TEST_F (SavedStateTest, ValueThatIsNotANumberLeavesItsParameterAsItWas)
{
    const Values inBlob { { "freq", 500.0f }, { "listen", 0.0f }, { "slope", 0.0f }, { "width", 0.0f } };

    for (const std::string notANumber : { "nan", "-nan", "NaN", "nan(7)", "wide", "", "5 Hz", "1e" })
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

//==============================================================================
// The bounds of each well-formed UTF-8 form, and the first sequence past each bound.
TEST (StrictUtf8, AcceptsExactlyTheWellFormedSequences)
{
    struct Utf8Case
    {
        const char* bytes;
        bool valid;
    };

    const Utf8Case cases[] = {
        { "", true },
        { "plain ASCII \x7f", true },
        { "\xc2\x80", true },             // U+0080
        { "\xdf\xbf", true },             // U+07FF
        { "\xe0\xa0\x80", true },         // U+0800
        { "\xed\x9f\xbf", true },         // U+D7FF, the last before the surrogates
        { "\xee\x80\x80", true },         // U+E000, the first after them
        { "\xef\xbf\xbf", true },         // U+FFFF
        { "\xf0\x90\x80\x80", true },     // U+10000
        { "\xf4\x8f\xbf\xbf", true },     // U+10FFFF
        { "\x80", false },                // a continuation byte alone
        { "\xc0\x80", false },            // overlong U+0000
        { "\xc1\xad", false },            // overlong U+006D
        { "\xe0\x9f\xbf", false },        // overlong U+07FF
        { "\xed\xa0\x80", false },        // U+D800, a surrogate
        { "\xed\xbf\xbf", false },        // U+DFFF
        { "\xf0\x8f\xbf\xbf", false },    // overlong U+FFFF
        { "\xf4\x90\x80\x80", false },    // U+110000
        { "\xf5\x80\x80\x80", false },    // a lead byte of nothing
        { "\xff", false },
        { "\xe2\x82", false },            // cut short at the end
        { "\xe2\x82x", false },           // cut short by ASCII
        { "\xf0\x90\x80\xc2\x80", false }, // a lead byte in place of a continuation
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (std::string (c.bytes)));
        EXPECT_EQ (bassmerge::isValidUtf8 (c.bytes), c.valid);
    }
}
