// Writes the module fuzzer's seed corpus: states the built module saves through
// IComponent::getState, private block included, after a host's automation moved its
// parameters (normalised values) and its bypass switch.
// Usage: bassmerge_make_module_seed_corpus <directory>

#include "Vst3Module.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace host;

namespace
{
    // The name becomes the file name of the seed, so it has to be unique or a later state
    // overwrites an earlier one.
    struct Setting
    {
        const char* name;
        double freq, slope, width, listen, bypass;
    };

    constexpr Setting settings[] = {
        { "saved-defaults", 0.5, 0.5, 0.5, 0.0, 0.0 },
        { "saved-lowest-bypassed", 0.0, 0.0, 0.0, 0.0, 1.0 },
        { "saved-highest-listening", 1.0, 1.0, 1.0, 1.0, 0.0 },
        { "saved-between-listening-bypassed", 0.3, 1.0, 0.185, 1.0, 1.0 },
    };

    bool write (const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
    {
        // Binary mode keeps newline bytes in the state from being translated. A failed open also
        // shows in the result, because the stream stays in its failed state through the write.
        std::ofstream out (file, std::ios::binary);
        out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
        return out.good();
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }

    const std::filesystem::path directory (argv[1]);
    std::filesystem::create_directories (directory);
    bool ok = true;

    {
        // The inner scope releases the factory, and with it each plugin and session, before the
        // module is closed below.
        const auto factory = bassmergeModule().getFactory();

        for (const auto& setting : settings)
        {
            // A fresh instance per setting, so no state carries over from the previous one.
            PluginInstance plugin (*factory);
            AudioSession audio (plugin, 48000.0, 64);
            ParameterChanges changes;
            changes.add (plugin.parameterId (freq), setting.freq);
            changes.add (plugin.parameterId (slope), setting.slope);
            changes.add (plugin.parameterId (width), setting.width);
            changes.add (plugin.parameterId (listen), setting.listen);
            changes.add (plugin.parameterId (bypass), setting.bypass);

            StereoBuffer input (64), output (64);
            // The changes travel with a process call, so the state is saved only after it. The &=
            // does not short-circuit: after a failure the remaining seeds are still written, and
            // the exit code becomes 1.
            ok &= audio.process (input, output, &changes) == Steinberg::kResultOk;
            ok &= write (directory / setting.name, plugin.saveState());
        }
    }

    closeBassmergeModule();
    return ok ? 0 : 1;
}
