#pragma once

#include "processor/BassmergeProcessor.h"
#include "tests/support/PlainValue.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <string>
#include <strings.h>

/** What the saved-state fuzzer and its corpus tools check, kept apart from the processor:
    the blob's layout is read here from its description, and the XML and its encoding by
    other libraries than the processor's, so that a fault in the restore cannot hide in a
    copy of it.
*/
namespace stateblob
{
    constexpr char magic[] = "VC2!";
    constexpr int headerSize = 8; // magic and text length

    /** True when iconv reads all of the bytes as UTF-8. */
    inline bool isUtf8 (const std::string& text)
    {
        static const iconv_t toUtf32 = iconv_open ("UTF-32LE", "UTF-8");
        iconv (toUtf32, nullptr, nullptr, nullptr, nullptr);

        auto* in = const_cast<char*> (text.data());
        auto inLeft = text.size();

        while (inLeft > 0)
        {
            char buffer[256];
            auto* out = buffer;
            auto outLeft = sizeof (buffer);

            if (iconv (toUtf32, &in, &inLeft, &out, &outLeft) == (size_t) -1 && errno != E2BIG)
                return false;
        }

        return true;
    }

    /** False when the blob cannot hold a state: its header is not one (longer than 8 bytes,
        the magic, a text length above 0 as a signed number), its text (the length cut to the
        bytes present, read up to a zero byte) is not UTF-8, pugixml cannot read the text as
        XML, or the document element is not "Bassmerge" in any case of letters. pugixml is
        more lenient than XML itself, so true does not mean that restoring must take it.
    */
    inline bool mayHoldAState (const std::uint8_t* data, std::size_t size)
    {
        if (size <= (std::size_t) headerSize || std::memcmp (data, magic, 4) != 0)
            return false;

        const auto lengthField = (std::int32_t) ((std::uint32_t) data[4] | ((std::uint32_t) data[5] << 8)
                                                 | ((std::uint32_t) data[6] << 16) | ((std::uint32_t) data[7] << 24));

        if (lengthField <= 0)
            return false;

        const auto* textStart = reinterpret_cast<const char*> (data + headerSize);
        const std::string text (textStart, strnlen (textStart, std::min ((std::size_t) lengthField, size - headerSize)));

        if (! isUtf8 (text))
            return false;

        pugi::xml_document document;

        if (! document.load_buffer (text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8))
            return false;

        return strcasecmp (document.document_element().name(), "Bassmerge") == 0;
    }

    /** Null when every parameter is finite and inside its range, else what is wrong. */
    inline const char* findParameterOutOfRange (const BassmergeProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr)
                return "a parameter without a range";

            const auto normalised = ranged->getValue();

            if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
                return "a normalised parameter value outside 0 to 1";

            const auto& range = ranged->getNormalisableRange();
            const auto raw = processor.parameters.getRawParameterValue (ranged->paramID)->load();

            if (! std::isfinite (raw) || raw < range.start || raw > range.end)
                return "a raw parameter value outside its range";
        }

        return nullptr;
    }
} // namespace stateblob
