// The processor as three threads of a host use it at once: the audio thread processing
// blocks, a host thread saving and restoring state and moving parameters, and the
// message thread running the open editor (its meter timer and its parameter
// attachments) and the parameter tree's own timer. Under ThreadSanitizer any data race
// between them stops the test.

#include "editor/BassmergeEditor.h"
#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int runMilliseconds = 3000;
    constexpr int meterIntervalMilliseconds = 50;

    /** Checks the readings on the message thread, at the editor's meter rate. */
    class MeterReader : private juce::Timer
    {
    public:
        explicit MeterReader (BassmergeProcessor& p)
            : processor (p)
        {
            startTimer (meterIntervalMilliseconds);
        }
        ~MeterReader() override { stopTimer(); }

        int ticks = 0;
        bool readingsStayedInRange = true;

    private:
        void timerCallback() override
        {
            const auto in = processor.meterIn.load();
            const auto out = processor.meterOut.load();
            readingsStayedInRange = readingsStayedInRange && isReading (in) && isReading (out);
            ++ticks;
        }

        static bool isReading (float value) { return std::isfinite (value) && value >= 0.0f && value <= 200.0f; }

        BassmergeProcessor& processor;
    };

    /** Ends the message loop after the run time. */
    class StopAfter : private juce::Timer
    {
    public:
        explicit StopAfter (int milliseconds) { startTimer (milliseconds); }
        ~StopAfter() override { stopTimer(); }

    private:
        void timerCallback() override
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    };

    void moveParameter (BassmergeProcessor& processor, juce::StringRef id, float normalised)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }
} // namespace

// One run per process: the message loop cannot be entered again once stopped.
TEST (Concurrency, AudioHostAndMessageThreadsShareTheProcessor)
{
    BassmergeProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    juce::MemoryBlock otherState;
    {
        BassmergeProcessor other;
        moveParameter (other, "freq", 0.8f);
        moveParameter (other, "slope", 0.0f);
        moveParameter (other, "width", 0.2f);
        other.getStateInformation (otherState);
    }

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, restores { 0 };
    std::atomic<bool> audioStayedFinite { true };

    std::thread audioThread ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (42);

        while (running.load())
        {
            rig::fillWithNoise (buffer, random, 1.0f);

            processor.processBlock (buffer, midi);

            if (! std::isfinite (buffer.getMagnitude (0, blockSize)))
                audioStayedFinite = false;

            ++blocks;
        }
    });

    std::thread hostThread ([&] {
        juce::Random random (7);

        while (running.load())
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);

            moveParameter (processor, "freq", random.nextFloat());
            moveParameter (processor, "width", random.nextFloat());
            moveParameter (processor, "slope", random.nextFloat());
            moveParameter (processor, "listen", random.nextBool() ? 1.0f : 0.0f);

            processor.setStateInformation (otherState.getData(), (int) otherState.getSize());
            processor.setStateInformation (saved.getData(), (int) saved.getSize());
            ++restores;
        }
    });

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<BassmergeEditor*> (editor.get()), nullptr);

        MeterReader meters (processor);
        StopAfter stop (runMilliseconds);
        juce::MessageManager::getInstance()->runDispatchLoop();

        running = false;
        audioThread.join();
        hostThread.join();

        processor.editorBeingDeleted (editor.get());
        editor.reset();

        // The three threads really overlapped for most of the run.
        EXPECT_GT (meters.ticks, runMilliseconds / meterIntervalMilliseconds / 2);
        EXPECT_TRUE (meters.readingsStayedInRange);
    }

    EXPECT_GT (blocks.load(), 100);
    EXPECT_GT (restores.load(), 10);
    EXPECT_TRUE (audioStayedFinite.load());
}
