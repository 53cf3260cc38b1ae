#pragma once

#include "processor/BassmergeProcessor.h"

namespace rig
{
    /** Sets a parameter to a plain value the way a host does, through its normalised value. */
    inline void setPlainValue (BassmergeProcessor& processor, juce::StringRef id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }
} // namespace rig
