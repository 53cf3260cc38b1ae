#include "AssertionLogger.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The framework's GUI and message-thread support is set up once, as a host would.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    installAssertionLogger();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
