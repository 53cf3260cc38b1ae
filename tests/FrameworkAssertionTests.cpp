// The mechanism that turns the framework's assertions into test failures, proved on an
// assertion of the framework's own: juce::Random::nextInt asserts that its bound is positive
// (and then answers 0, so provoking it is harmless). Built only where assertions are on.

#include "support/FrameworkAssertions.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
    void tripRandomAssertion() { juce::Random (1).nextInt (0); }
} // namespace

TEST (FrameworkAssertions, AnAssertionFailsTheRunningTestAtItsFileAndLine)
{
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter (testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        tripRandomAssertion();
    }
    ASSERT_EQ (failures.size(), 1);
    EXPECT_STREQ (failures.GetTestPartResult (0).file_name(), "juce_Random.cpp");
    EXPECT_GT (failures.GetTestPartResult (0).line_number(), 0);
    EXPECT_TRUE (failures.GetTestPartResult (0).nonfatally_failed());
    EXPECT_NE (std::string (failures.GetTestPartResult (0).message()).find ("JUCE Assertion failure in juce_Random.cpp:"), std::string::npos);
}

TEST (FrameworkAssertions, AnAssertionOnAnotherThreadFailsTheRunningTest)
{
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS (std::thread (tripRandomAssertion).join(), "juce_Random.cpp");
}

TEST (FrameworkAssertions, AnExpectedAssertionIsCountedInsteadOfFailed)
{
    frameworkAssertions::ExpectedAssertion expected ("juce_Random.cpp");
    tripRandomAssertion();
    tripRandomAssertion();
    EXPECT_EQ (expected.count(), 2);
}

TEST (FrameworkAssertions, AnExpectationCoversOnlyTheFileItNames)
{
    EXPECT_NONFATAL_FAILURE (
        {
            frameworkAssertions::ExpectedAssertion expected ("FrameworkAssertionTests.cpp");
            jassertfalse; // the one expected
            tripRandomAssertion();
        },
        "juce_Random.cpp");
}

TEST (FrameworkAssertions, AnExpectedAssertionThatNeverFiresFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE ({ frameworkAssertions::ExpectedAssertion expected ("juce_Random.cpp"); },
                             "expected a framework assertion in juce_Random.cpp, none fired");
}
