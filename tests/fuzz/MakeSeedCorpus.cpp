// Writes the fuzzer's seed corpus: blobs saved by the processor itself from varied
// parameter values, and hand-made blobs at the edges of what restoring accepts.
// Usage: bassmerge_make_seed_corpus <directory>

#include "StateBlobChecks.h"

#include <cstdio>

namespace
{
    struct Setting
    {
        float freq, slope, width, listen;
    };

    // The rows must differ in their printed form, since main builds the file name from the values
    // and a second file of the same name would replace the first. %g keeps six significant digits,
    // so 123.456 appears whole, but 123.4561 would give the same name.
    constexpr Setting savedSettings[] = {
        { 120.0f, 1.0f, 100.0f, 0.0f }, // the defaults
        { 20.0f, 0.0f, 0.0f, 0.0f },
        { 500.0f, 2.0f, 200.0f, 1.0f },
        { 57.3f, 2.0f, 137.0f, 0.0f },
        { 123.456f, 0.0f, 63.0f, 1.0f },
        { 499.9f, 1.0f, 1.0f, 1.0f },
    };

    // Takes the blob by value, so the caller's copy keeps its length and one complete blob can
    // serve several cases. Bytes 4 to 7 are overwritten in little-endian order on any machine:
    // 0x80000000 becomes 00 00 00 80. The text is left alone, even when the length no longer fits
    // it.
    juce::MemoryBlock withLengthField (juce::MemoryBlock blob, juce::uint32 length)
    {
        const auto field = juce::ByteOrder::swapIfBigEndian (length);
        blob.copyFrom (&field, 4, 4);
        return blob;
    }

    juce::MemoryBlock blobFromText (const juce::String& xmlText)
    {
        juce::MemoryBlock blob;

        {
            // The inner scope matters: the stream over-allocates the block while writing and trims
            // it when destroyed. Taking the size before that would give a wrong text length.
            juce::MemoryOutputStream out (blob, false);
            out.write (stateblob::magic, 4);
            out.writeInt (0); // the text length, filled in below
            out << xmlText;
            out.writeByte (0);
        }

        // Counts bytes without the header and the closing zero: for the text "Bassmerge" the block
        // has 4 + 4 + 9 + 1 = 18 bytes, and 18 - 8 - 1 gives 9.
        return withLengthField (blob, (juce::uint32) (blob.getSize() - stateblob::headerSize - 1));
    }

    // The body goes in unescaped, so a caller can pass comments, CDATA or references as they are.
    juce::String document (const juce::String& root, const juce::String& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + ">" + body + "</" + root + ">";
    }

    juce::String param (const juce::String& id, const juce::String& value)
    {
        return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
    }

    bool write (const juce::File& directory, const juce::String& name, const juce::MemoryBlock& blob)
    {
        return directory.getChildFile (name).replaceWithData (blob.getData(), blob.getSize());
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::File directory (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    directory.createDirectory();
    // &= does not short-circuit, so after a failed write the remaining files are still attempted,
    // and the exit code becomes 1.
    bool ok = true;

    for (const auto& setting : savedSettings)
    {
        BassmergeProcessor processor;
        rig::setPlainValue (processor, "freq", setting.freq);
        rig::setPlainValue (processor, "slope", setting.slope);
        rig::setPlainValue (processor, "width", setting.width);
        rig::setPlainValue (processor, "listen", setting.listen);

        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        ok &= write (directory,
                     juce::String::formatted ("saved-freq%g-slope%d-width%g-listen%d",
                                              setting.freq,
                                              (int) setting.slope,
                                              setting.width,
                                              (int) setting.listen),
                     blob);
    }

    const auto all = param ("freq", "250.0") + param ("listen", "1.0") + param ("slope", "0.0") + param ("width", "150.0");
    const auto complete = blobFromText (document ("Bassmerge", all));

    ok &= write (directory, "edge-header-only", juce::MemoryBlock (complete.getData(), stateblob::headerSize));
    ok &= write (directory, "edge-length-zero", withLengthField (complete, 0));
    // Read as a signed number this is -2147483648, which mayHoldAState refuses as it does zero.
    ok &= write (directory, "edge-length-top-bit", withLengthField (complete, 0x80000000u));
    // The largest positive length. mayHoldAState cuts it to the bytes present, so the text still
    // counts, up to its zero byte.
    ok &= write (directory, "edge-length-past-end", withLengthField (complete, 0x7fffffffu));
    ok &= write (directory, "edge-no-terminator", juce::MemoryBlock (complete.getData(), complete.getSize() - 1));
    ok &= write (directory, "edge-root-lower-case", blobFromText (document ("bassmerge", all)));
    ok &= write (directory, "edge-root-other-plugin", blobFromText (document ("OtherPlugin", all)));
    ok &= write (directory, "edge-only-freq", blobFromText (document ("Bassmerge", param ("freq", "80.0"))));
    ok &= write (directory, "edge-freq-without-value", blobFromText (document ("Bassmerge", "<PARAM id=\"freq\"/>")));
    ok &= write (directory,
                 "edge-unknown-children",
                 blobFromText (document ("Bassmerge extra=\"1\"", param ("gain", "3.0") + "<NOTE text=\"&amp;\"/>" + all)));
    // -1e30 fits a float but lies far below the range, while 1e300 is too large for a float.
    ok &= write (directory,
                 "edge-values-out-of-range",
                 blobFromText (document ("Bassmerge",
                                         param ("freq", "-1e30") + param ("listen", "7")
                                             + param ("slope", "99") + param ("width", "1e300"))));
    ok &= write (directory,
                 "edge-values-not-numbers",
                 blobFromText (document ("Bassmerge",
                                         param ("freq", "nan") + param ("listen", "-inf")
                                             + param ("slope", "inf") + param ("width", "wide"))));
    ok &= write (directory, "edge-not-xml", blobFromText ("Bassmerge"));
    ok &= write (directory,
                 "edge-comment-cdata-instruction",
                 blobFromText (document ("Bassmerge", "<!-- <? --><![CDATA[<?x?>]]><?pi data?>text" + all)));
    // Character 50 is the digit 2, so the entity f spells 20.0; hexadecimal 31 and decimal 49 both
    // name the digit 1, so the width reads 110 once its references are resolved.
    ok &= write (directory,
                 "edge-references-and-doctype",
                 blobFromText ("<!DOCTYPE Bassmerge [<!ENTITY f \"&#50;0.0\">]>"
                               + document ("Bassmerge", "<PARAM id=\"freq\" value=\"&f;\"/><PARAM id=\"width\" value=\"&#x31;&#49;0\"/>")));
    // Blanks around an exponent too large for 32 bits, C's hexadecimal form of 1, and numbers with
    // no digit after or before the point (.5e2 is 50).
    ok &= write (directory,
                 "edge-values-unusual-texts",
                 blobFromText (document ("Bassmerge",
                                         param ("freq", " 3e4650012173 ") + param ("listen", "0x1p0")
                                             + param ("slope", "1.") + param ("width", ".5e2"))));

    return ok ? 0 : 1;
}
