#include "processor/BassmergeProcessor.h"

#include <cmath>

namespace
{
    const juce::Identifier idProperty ("id");
    const juce::Identifier valueProperty ("value");

    bool namesParameter (const juce::ValueTree& tree, const juce::String& parameterId)
    {
        for (const auto& child : tree)
            if (child.getProperty (idProperty).toString() == parameterId)
                return true;

        return false;
    }

    /** A blob that leaves some parameters out must leave them as they are. The parameter
        tree would otherwise append bare children for them, read those as the defaults and,
        flushing only what changed, save them without a value from then on. So the restored
        tree gets a child with each missing parameter's current value, in identifier order.
    */
    void appendMissingParameters (juce::ValueTree& restored, const juce::AudioProcessorValueTreeState& current)
    {
        juce::StringArray ids;

        for (auto* parameter : current.processor.getParameters())
            if (auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                ids.add (withId->paramID);

        ids.sort (false);

        for (const auto& id : ids)
        {
            if (namesParameter (restored, id))
                continue;

            juce::ValueTree child ("PARAM");
            child.setProperty (idProperty, id, nullptr);
            child.setProperty (valueProperty, current.getRawParameterValue (id)->load(), nullptr);
            restored.appendChild (child, nullptr);
        }
    }

    /** Text that the framework's XML parser cannot be trusted with. It runs past the end of
        text that is not valid UTF-8 (a lead byte whose sequence is cut short skips the
        terminating zero), and it loops for ever on a processing instruction ("<?...?>")
        inside an element that text follows. Saved states never hold either (the only
        instruction is the declaration in front), so such a blob is refused unparsed,
        like any unreadable one.
    */
    bool textIsSafeToParse (const void* data, int sizeInBytes)
    {
        constexpr int headerSize = 8; // the magic and the text length

        if (sizeInBytes <= headerSize)
            return true; // too short to hold text; the framework refuses it too

        const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (textLength <= 0)
            return true; // no text at all; the framework refuses it too

        const auto* text = static_cast<const char*> (data) + headerSize;
        const auto numBytes = juce::jmin (sizeInBytes - headerSize, textLength);

        if (! juce::CharPointer_UTF8::isValidString (text, numBytes))
            return false;

        const auto document = juce::String::fromUTF8 (text, numBytes).trimStart();
        const auto afterDeclaration = document.startsWith ("<?") ? document.fromFirstOccurrenceOf ("?>", false, false)
                                                                 : document;
        return ! afterDeclaration.contains ("<?");
    }

    /** A value text that reads as not-a-number ("nan") would pass through the parameter's
        range unclamped and leave the parameter, and the signal path, at NaN. Such a value
        leaves its parameter as it is, as a missing one does.
    */
    void keepParametersWhoseValueIsNotANumber (juce::ValueTree& restored, const juce::AudioProcessorValueTreeState& current)
    {
        for (auto child : restored)
        {
            const auto id = child.getProperty (idProperty).toString();

            if (current.getParameter (id) != nullptr && child.hasProperty (valueProperty)
                && std::isnan ((float) child.getProperty (valueProperty)))
                child.setProperty (valueProperty, current.getRawParameterValue (id)->load(), nullptr);
        }
    }
} // namespace

void BassmergeProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void BassmergeProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! textIsSafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // Another letter case of the root's name is accepted. XmlElement::hasTagName would
    // accept it too, but asserts on it: XML names are case-sensitive to the framework.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    keepParametersWhoseValueIsNotANumber (restored, parameters);
    appendMissingParameters (restored, parameters);
    parameters.replaceState (restored);
}
