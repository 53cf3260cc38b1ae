// Blobs that the saved-state fuzzer found mishandled, kept as fixed cases.

#include "processor/BassmergeProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    juce::MemoryBlock blobWithText (const juce::String& xmlText)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), blob);
        return blob;
    }

    float raw (const BassmergeProcessor& processor, juce::StringRef id)
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    void setRaw (BassmergeProcessor& processor, juce::StringRef id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
} // namespace

// A value text that reads as not-a-number used to pass through the parameter's range
// unclamped and leave the parameter at NaN (and the filters with it).
TEST (SavedStateRegression, ValueThatIsNotANumberLeavesItsParameterAsItWas)
{
    struct Case
    {
        const char* id;
        float before, inBlob;
    };

    const Case cases[] = { { "freq", 273.0f, 80.0f }, { "slope", 2.0f, 0.0f }, { "width", 37.0f, 0.0f }, { "listen", 1.0f, 0.0f } };

    for (const juce::String text : { "nan", "-nan", "NaN" })
    {
        for (const auto& unreadable : cases)
        {
            SCOPED_TRACE (testing::Message() << unreadable.id << " = \"" << text << "\"");
            BassmergeProcessor processor;
            juce::String body;

            for (const auto& each : cases)
            {
                setRaw (processor, each.id, each.before);
                const auto value = &each == &unreadable ? text : juce::String (each.inBlob, 1);
                body << "<PARAM id=\"" << each.id << "\" value=\"" << value << "\"/>";
            }

            // The same blob sets every other parameter, so it is known to be read.
            const auto blob = blobWithText ("<Bassmerge>" + body + "</Bassmerge>");
            processor.setStateInformation (blob.getData(), (int) blob.getSize());

            for (const auto& each : cases)
            {
                BassmergeProcessor reference; // the value each parameter holds for a plain number
                setRaw (reference, each.id, &each == &unreadable ? each.before : each.inBlob);
                EXPECT_EQ (raw (processor, each.id), raw (reference, each.id)) << each.id;
            }

            // The next save holds the kept value, not the text that could not be read.
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            EXPECT_FALSE (saved.toString().containsIgnoreCase ("nan"));
        }
    }
}

// Text that is not valid UTF-8 used to send the framework's XML parser past the end of
// the text; such a blob is now refused like any other unreadable one.
TEST (SavedStateRegression, TextThatIsNotValidUtf8IsIgnored)
{
    const juce::String complete = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Bassmerge>"
                                  "<PARAM id=\"freq\" value=\"250.0\"/><PARAM id=\"width\" value=\"150.0\"/>"
                                  "</Bassmerge>";

    struct Case
    {
        const char* name;
        const char* insert; // bytes placed before the width element's value attribute
    };

    const Case cases[] = {
        { "bytes that start no sequence", "\xff\xff\xff " },
        { "a lone continuation byte", "\x80 " },
        { "a three-byte sequence cut short", "\xe2\x82 " },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        BassmergeProcessor processor;
        setRaw (processor, "freq", 300.0f);
        setRaw (processor, "width", 40.0f);
        const auto freqBefore = raw (processor, "freq");

        juce::MemoryBlock text;
        const auto splitAt = complete.indexOf ("value=\"150.0\"");
        text.append (complete.toRawUTF8(), (size_t) splitAt);
        text.append (testCase.insert, std::strlen (testCase.insert));
        text.append (complete.toRawUTF8() + splitAt, complete.getNumBytesAsUTF8() - (size_t) splitAt);

        juce::MemoryBlock blob;
        {
            juce::MemoryOutputStream out (blob, false);
            out.writeInt (0x21324356); // "VC2!"
            out.writeInt ((int) text.getSize());
            out << text;
            out.writeByte (0);
        }

        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_EQ (raw (processor, "freq"), freqBefore);
        EXPECT_EQ (raw (processor, "width"), 40.0f);
    }
}

// A processing instruction inside an element, with text after it, used to send the
// framework's XML parser into an endless loop: restoring such a blob never returned.
TEST (SavedStateRegression, ProcessingInstructionInsideTheRootIsIgnored)
{
    for (const juce::String body : { "<?pi?> text<PARAM id=\"freq\" value=\"250.0\"/>",
                                     "<PARAM id=\"freq\" value=\"250.0\"/><?xml version=\"1.0\"?>x" })
    {
        SCOPED_TRACE (body);
        BassmergeProcessor processor;
        setRaw (processor, "freq", 300.0f);
        const auto freqBefore = raw (processor, "freq");

        const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Bassmerge>" + body + "</Bassmerge>";
        juce::MemoryBlock blob;
        {
            juce::MemoryOutputStream out (blob, false);
            out.writeInt (0x21324356); // "VC2!"
            out.writeInt ((int) text.getNumBytesAsUTF8());
            out << text;
            out.writeByte (0);
        }

        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_EQ (raw (processor, "freq"), freqBefore);
    }
}
