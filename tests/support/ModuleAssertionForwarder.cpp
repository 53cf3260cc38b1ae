// Compiled into the module only for the builds whose tests treat framework assertions as
// failures. The module carries its own copy of the framework, so its own logger: this one
// hands each line to the loading test program's bassmergeFrameworkAssertion, found at run
// time, or prints it when the host has none.

#include <juce_core/juce_core.h>

#include <cstdio>
#include <dlfcn.h>

namespace
{
    struct ForwardingLogger final : juce::Logger
    {
        void logMessage (const juce::String& message) override
        {
            using Entry = void (*) (const char*);

            if (auto* entry = reinterpret_cast<Entry> (dlsym (RTLD_DEFAULT, "bassmergeFrameworkAssertion")))
                entry (message.toRawUTF8());
            else
                std::fprintf (stderr, "%s\n", message.toRawUTF8());
        }
    };

    // Never deleted, so that assertions from the module's static destructors (the leak
    // detector's, when the host unloads it) still find it.
    [[maybe_unused]] const bool loggerInstalled = [] {
        juce::Logger::setCurrentLogger (new ForwardingLogger);
        return true;
    }();
} // namespace
