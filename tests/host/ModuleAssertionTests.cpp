// The loaded module's framework assertions reach the test that is running, through its
// logger and this program's bassmergeFrameworkAssertion. Built only where assertions are on.

#include "FrameworkAssertions.h"
#include "Vst3Module.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace host;
using namespace Steinberg;

namespace
{
    /** A broken host's call: the wrapper asserts on a null class identifier, then refuses it. */
    void createWithoutClassIdentifier()
    {
        TUID iid {};
        FUnknown::iid.toTUID (iid);
        void* object = nullptr;
        EXPECT_EQ (bassmergeModule().getFactory()->createInstance (nullptr, iid, &object), kInvalidArgument);
    }
} // namespace

TEST (ModuleAssertions, AnAssertionInsideTheModuleFailsTheRunningTest)
{
    EXPECT_NONFATAL_FAILURE (createWithoutClassIdentifier(), "JUCE Assertion failure in juce_VST3_Wrapper.cpp:");
}

TEST (ModuleAssertions, AnExpectedAssertionInsideTheModuleIsCounted)
{
    frameworkAssertions::ExpectedAssertion expected ("juce_VST3_Wrapper.cpp");
    createWithoutClassIdentifier();
    EXPECT_EQ (expected.count(), 1);
}
