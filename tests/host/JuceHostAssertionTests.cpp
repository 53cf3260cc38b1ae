// This program carries a framework of its own, and loads a module that carries another:
// the assertions of both reach the running test. Built only where assertions are on.

#include "FrameworkAssertions.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

TEST (JuceHostAssertions, AnAssertionInThisProgramsFrameworkFailsTheRunningTest)
{
    // juce::Random::nextInt asserts that its bound is positive, then answers 0.
    EXPECT_NONFATAL_FAILURE (juce::Random (1).nextInt (0), "JUCE Assertion failure in juce_Random.cpp:");
}

TEST (JuceHostAssertions, TheLoadedModuleCanFindWhereToReportItsAssertions)
{
    // The module's logger looks the entry up in the global scope, as here.
    EXPECT_EQ (dlsym (RTLD_DEFAULT, "bassmergeFrameworkAssertion"), reinterpret_cast<void*> (&bassmergeFrameworkAssertion));
}
