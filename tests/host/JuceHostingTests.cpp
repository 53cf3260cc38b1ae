// The built module as a JUCE-based DAW meets it: scanned, instantiated, automated, and
// saved and restored with a project, through the framework's own VST 3 hosting.
#include "AssertionLogger.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double pi = 3.14159265358979323846;

    juce::File bassmergeBundle()
    {
        // BASSMERGE_VST3_BUNDLE points the tests at another bundle, such as the installed one.
        if (const auto bundle = juce::SystemStats::getEnvironmentVariable ("BASSMERGE_VST3_BUNDLE", {}); bundle.isNotEmpty())
            return juce::File (bundle);

        // The build passes the module file; the bundle is the folder three levels up.
        return juce::File (BASSMERGE_VST3_MODULE_FILE).getParentDirectory().getParentDirectory().getParentDirectory();
    }

    /** The hash a host derives its plug-in identifier from: the component class's four words. */
    int identifierFromClassWords()
    {
        const juce::uint32 words[] = { 0xABCDEF01, 0x9182FAEB, (juce::uint32) juce::ByteOrder::bigEndianInt ("Qlfn"),
                                       (juce::uint32) juce::ByteOrder::bigEndianInt ("Bsmg") };
        juce::uint32 hash = 0;

        for (auto word : words)
            hash = hash * 31 + word;

        return (int) hash;
    }

    struct JuceHostingTest : testing::Test
    {
        juce::VST3PluginFormat format;

        juce::PluginDescription scan()
        {
            juce::OwnedArray<juce::PluginDescription> found;
            format.findAllTypesForFile (found, bassmergeBundle().getFullPathName());
            EXPECT_EQ (found.size(), 1);
            return found.isEmpty() ? juce::PluginDescription() : *found[0];
        }

        std::unique_ptr<juce::AudioPluginInstance> instantiate()
        {
            juce::String error;
            auto instance = format.createInstanceFromDescription (scan(), sampleRate, blockSize, error);
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        static juce::AudioProcessorParameter& parameter (juce::AudioPluginInstance& plugin, int index)
        {
            return *plugin.getParameters()[index];
        }

        /** A 2 kHz tone whose right channel is quieter than the left: mid and side both present. */
        static juce::AudioBuffer<float> highTone (int numSamples, int startSample)
        {
            juce::AudioBuffer<float> buffer (2, numSamples);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto value = (float) std::sin (2.0 * pi * 2000.0 * (startSample + i) / sampleRate);
                buffer.setSample (0, i, 0.6f * value);
                buffer.setSample (1, i, 0.2f * value);
            }

            return buffer;
        }

        /** RMS of (left - right) / 2 over the last block after running a second of blocks. */
        static double settledSide (juce::AudioPluginInstance& plugin)
        {
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> block;

            for (int start = 0; start < (int) sampleRate; start += blockSize)
            {
                block = highTone (blockSize, start);
                plugin.processBlock (block, midi);
            }

            double sum = 0.0;

            for (int i = 0; i < blockSize; ++i)
            {
                const auto side = 0.5 * (block.getSample (0, i) - block.getSample (1, i));
                sum += side * side;
            }

            return std::sqrt (sum / blockSize);
        }
    };
} // namespace

TEST_F (JuceHostingTest, ScanAndInstanceDescribeThePluginUnderItsIdentity)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    const auto loaded = plugin->getPluginDescription();
    const std::pair<const char*, juce::PluginDescription> descriptions[] { { "scanned", scan() }, { "loaded", loaded } };

    for (const auto& [source, description] : descriptions)
    {
        SCOPED_TRACE (source);
        EXPECT_EQ (description.name, "Bassmerge");
        EXPECT_EQ (description.manufacturerName, "Quillfern");
        EXPECT_EQ (description.version, "0.1.0");
        EXPECT_EQ (description.category, "Fx|Spatial");
        EXPECT_EQ (description.pluginFormatName, "VST3");
        EXPECT_EQ (description.uniqueId, identifierFromClassWords());
        EXPECT_FALSE (description.isInstrument);
    }

    // The channel counts come from the loaded module. From JUCE 7.0.6 the bundle carries
    // a moduleinfo.json, and the scanner reads that instead of loading the module: it holds
    // no bus layout, so a scanned description has 0 channels there.
    EXPECT_EQ (loaded.numInputChannels, 2);
    EXPECT_EQ (loaded.numOutputChannels, 2);
}

TEST_F (JuceHostingTest, InstanceShowsItsBusesAndParameters)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Bassmerge");
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);

    const juce::StringArray names { "Bassmerge", "Slope", "Width above", "Listen to removed", "Bypass" };
    const juce::StringArray defaultTexts { "120 Hz", "24 dB/oct", "100 %", "Off", "Off" };
    ASSERT_EQ (plugin->getParameters().size(), names.size());

    for (int i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ (parameter (*plugin, i).getName (100), names[i]);
        EXPECT_EQ (parameter (*plugin, i).getCurrentValueAsText(), defaultTexts[i]);
    }
}

TEST_F (JuceHostingTest, AutomationReachesTheAudio)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (sampleRate, blockSize);

    const auto unchanged = settledSide (*plugin);
    EXPECT_NEAR (unchanged, 0.2 / std::sqrt (2.0), 0.01);

    // Width to 0 %: above the crossover the output becomes mono.
    parameter (*plugin, 2).setValueNotifyingHost (0.0f);
    EXPECT_LT (settledSide (*plugin), 0.01 * unchanged);

    // Width to 200 %: the side doubles.
    parameter (*plugin, 2).setValueNotifyingHost (1.0f);
    EXPECT_NEAR (settledSide (*plugin), 2.0 * unchanged, 0.02 * unchanged);

    plugin->releaseResources();
}

TEST_F (JuceHostingTest, ProjectSavedWithOneInstanceOpensInAnother)
{
    const float values[] = { 0.75f, 1.0f, 0.25f, 1.0f };
    juce::MemoryBlock project;

    {
        auto original = instantiate();
        ASSERT_NE (original, nullptr);
        original->prepareToPlay (sampleRate, blockSize);

        for (int i = 0; i < 4; ++i)
            parameter (*original, i).setValueNotifyingHost (values[i]);

        juce::AudioBuffer<float> block (2, blockSize);
        block.clear();
        juce::MidiBuffer midi;
        original->processBlock (block, midi);
        original->releaseResources();

        original->getStateInformation (project);
    }

    auto reopened = instantiate();
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (project.getData(), (int) project.getSize());

    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (parameter (*reopened, i).getValue(), values[i], 1e-6) << parameter (*reopened, i).getName (100);

    EXPECT_EQ (parameter (*reopened, 2).getCurrentValueAsText(), "50 %");
    EXPECT_EQ (parameter (*reopened, 3).getCurrentValueAsText(), "On");
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    installAssertionLogger();
    juce::ScopedJuceInitialiser_GUI messageThread; // the host's message thread: this one
    return RUN_ALL_TESTS();
}
