#pragma once

// JUCE's assertions as test failures. In a build with BASSMERGE_FRAMEWORK_ASSERTIONS on,
// JUCE writes each failed jassert to its logger as "JUCE Assertion failure in <file>:<line>";
// the test programs' logger (and, for the loaded module, the module's own logger, through
// bassmergeFrameworkAssertion) hands it to report(), which fails the running test there.

#include <mutex>
#include <string>
#include <string_view>

namespace frameworkAssertions
{
    /** True in the builds where JUCE's assertions are compiled in and reported. */
    constexpr bool compiledIn =
#if BASSMERGE_FRAMEWORK_ASSERTIONS
        true;
#else
        false;
#endif

    /** Takes one line from JUCE's logger. An assertion fails the running test at the
        assertion's own file and line, unless an ExpectedAssertion names that file; outside
        any test it ends the program. Returns false for a line that is no assertion.
    */
    bool report (std::string_view message);

    /** Says that the code run within its lifetime trips an assertion in the named framework
        file (e.g. "juce_Random.cpp") on purpose. Those assertions are counted, not failed;
        if assertions are compiled in and none fired, the test fails when this goes.
    */
    class ExpectedAssertion
    {
    public:
        explicit ExpectedAssertion (std::string fileName);
        ~ExpectedAssertion();

        int count() const;

    private:
        ExpectedAssertion (const ExpectedAssertion&) = delete;
        ExpectedAssertion& operator= (const ExpectedAssertion&) = delete;
    };
} // namespace frameworkAssertions

/** The entry point for the loaded module's logger (found with dlsym). */
extern "C" __attribute__ ((visibility ("default"))) void bassmergeFrameworkAssertion (const char* message);
