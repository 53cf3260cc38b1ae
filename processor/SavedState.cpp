#include "processor/BassmergeProcessor.h"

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
} // namespace

void BassmergeProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void BassmergeProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    appendMissingParameters (restored, parameters);
    parameters.replaceState (restored);
}
