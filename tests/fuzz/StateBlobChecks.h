#pragma once

#include "processor/BassmergeProcessor.h"

#include <cmath>

/** What the saved-state fuzzer and its corpus tools check, kept apart from the
    processor so that the checks are an independent reading of the blob format.
*/
namespace stateblob
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!" little-endian
    constexpr int headerSize = 8; // magic and text length

    /** True when restoring takes the blob: longer than its header, the magic, a
        positive text length, text that is valid UTF-8 with no processing instruction
        after the declaration, and whose document element is the processor's state type,
        whatever the case of its letters.
    */
    inline bool restoreAccepts (const void* data, int sizeInBytes)
    {
        if (sizeInBytes <= headerSize)
            return false;

        const auto* bytes = static_cast<const juce::uint8*> (data);

        if (juce::ByteOrder::littleEndianInt (bytes) != magic)
            return false;

        const auto textLength = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (textLength <= 0)
            return false;

        const auto* textStart = reinterpret_cast<const char*> (bytes + headerSize);
        const auto textSize = juce::jmin (sizeInBytes - headerSize, (int) textLength);

        // The framework's parser is not safe on malformed UTF-8, nor on a processing
        // instruction after the declaration, so such text is refused first.
        if (! juce::CharPointer_UTF8::isValidString (textStart, textSize))
            return false;

        const auto text = juce::String::fromUTF8 (textStart, textSize);
        const auto trimmed = text.trimStart();

        if ((trimmed.startsWith ("<?") ? trimmed.fromFirstOccurrenceOf ("?>", false, false) : trimmed).contains ("<?"))
            return false;

        const auto document = juce::parseXML (text);
        return document != nullptr && document->getTagName().equalsIgnoreCase ("Bassmerge");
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

    /** Sets a parameter to a plain value as a host would. */
    inline void setRaw (BassmergeProcessor& processor, juce::StringRef id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
} // namespace stateblob
