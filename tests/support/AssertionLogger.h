#pragma once

#include "FrameworkAssertions.h"

#include <juce_core/juce_core.h>

/** Makes the framework's logger hand its lines to frameworkAssertions::report, so that
    a failed jassert fails the running test. Installed for the whole run and never
    deleted: assertions from static destructors, the leak detector's, still reach it.
*/
inline void installAssertionLogger()
{
    struct AssertionLogger final : juce::Logger
    {
        void logMessage (const juce::String& message) override { bassmergeFrameworkAssertion (message.toRawUTF8()); }
    };

    juce::Logger::setCurrentLogger (new AssertionLogger);
}
