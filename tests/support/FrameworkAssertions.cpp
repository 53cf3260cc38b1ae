/*
 * Turns JUCE's assertion lines into failures of the running GoogleTest test, into hits on an
 * expectation, or into the end of the program. The C entry point passes a line to report(), which
 * parses it and consults countIfExpected() before it fails anything. ExpectedAssertion sets and
 * clears the one expectation they share, under a mutex because lines may come from several
 * threads.
 */
#include "FrameworkAssertions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace frameworkAssertions
{
    namespace
    {
        constexpr std::string_view prefix = "JUCE Assertion failure in ";

        // An assertion may fire on any thread: the audio thread, the message thread.
        std::mutex lock;
        std::string expectedFile;
        int expectedCount = 0;
        bool expecting = false;

        bool countIfExpected (const std::string& file)
        {
            std::lock_guard<std::mutex> guard (lock);

            if (! expecting || file != expectedFile)
                return false;

            ++expectedCount;
            return true;
        }
    } // namespace

    bool report (std::string_view message)
    {
        if (message.substr (0, prefix.size()) != prefix)
            return false;

        const auto place = message.substr (prefix.size());
        // The last colon is the one before the line number, so an earlier one stays in the file
        // name: "C:/a.cpp:12" gives "C:/a.cpp" and 12.
        const auto colon = place.rfind (':');
        const std::string file (place.substr (0, colon));
        const auto line = colon == std::string_view::npos ? 0 : std::atoi (std::string (place.substr (colon + 1)).c_str());

        if (countIfExpected (file))
            return true;

        if (testing::UnitTest::GetInstance()->current_test_info() == nullptr)
        {
            std::fprintf (stderr, "%.*s, outside any test\n", (int) message.size(), message.data());
            std::fflush (stderr);
            // _Exit runs no static destructors or atexit handlers; the assertion may itself come
            // from a static destructor.
            std::_Exit (EXIT_FAILURE);
        }

        ADD_FAILURE_AT (file.c_str(), line) << "framework assertion: " << message;
        return true;
    }

    ExpectedAssertion::ExpectedAssertion (std::string fileName)
    {
        std::lock_guard<std::mutex> guard (lock);
        expectedFile = std::move (fileName);
        // Starts from zero, so hits counted for an earlier expectation cannot satisfy this one.
        expectedCount = 0;
        expecting = true;
    }

    ExpectedAssertion::~ExpectedAssertion()
    {
        std::lock_guard<std::mutex> guard (lock);
        expecting = false;

        if (compiledIn)
        {
            EXPECT_GT (expectedCount, 0) << "expected a framework assertion in " << expectedFile << ", none fired";
        }
    }

    int ExpectedAssertion::count() const
    {
        std::lock_guard<std::mutex> guard (lock);
        return expectedCount;
    }
} // namespace frameworkAssertions

extern "C" void bassmergeFrameworkAssertion (const char* message)
{
    if (! frameworkAssertions::report (message))
        std::fprintf (stderr, "%s\n", message);
}
