#pragma once

#include "editor/BassmergeEditor.h"
#include "editor/EditorLookAndFeel.h"
#include "processor/BassmergeProcessor.h"
#include "support/PlainValue.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

//==============================================================================
/** Reaches the editor's controls and meter state from the tests. */
struct BassmergeEditorInspector
{
    static juce::Slider& freqSlider (BassmergeEditor& e) { return e.freqSlider; }
    static juce::Slider& widthSlider (BassmergeEditor& e) { return e.widthSlider; }
    static juce::Label& freqLabel (BassmergeEditor& e) { return e.freqLabel; }
    static juce::Label& widthLabel (BassmergeEditor& e) { return e.widthLabel; }
    static juce::Label& slopeLabel (BassmergeEditor& e) { return e.slopeLabel; }
    static juce::ComboBox& slopeBox (BassmergeEditor& e) { return e.slopeBox; }
    static juce::TextButton& listenButton (BassmergeEditor& e) { return e.listenButton; }

    static float smoothedIn (const BassmergeEditor& e) { return e.smoothedIn; }
    static float smoothedOut (const BassmergeEditor& e) { return e.smoothedOut; }

    static void setDisplayedReadings (BassmergeEditor& e, float in, float out)
    {
        e.smoothedIn = in;
        e.smoothedOut = out;
    }

    static void tick (BassmergeEditor& e) { e.timerCallback(); }
};

/** The editor's palette as the tests expect it, written out apart from the editor's own. */
namespace ExpectedPalette
{
    inline const juce::Colour freqAccent { 0xffff9f43 };
    inline const juce::Colour widthAccent { 0xff39c6f4 };
    inline const juce::Colour backgroundColour { 0xff14161b };
    inline const juce::Colour textColour { 0xffe6e9ef };
    inline const juce::Colour dimTextColour { 0xff8a93a3 };
    inline const juce::Colour panelColour { 0xff1c1f26 };
    inline const juce::Colour gridColour { 0xff2b303a };
    inline const juce::Colour outlineColour { 0xff3a404c };
    inline const juce::Colour controlColour { 0xff252932 };
    inline const juce::Colour warningColour { 0xffff6b6b };
} // namespace ExpectedPalette

namespace EditorTesting
{
    using Inspector = BassmergeEditorInspector;

    //==============================================================================
    /** Records what a host sees of the parameters: gestures and values, in order. */
    class ParameterEvents : private juce::AudioProcessorParameter::Listener
    {
    public:
        explicit ParameterEvents (juce::AudioProcessor& p) : processor (p)
        {
            for (auto* parameter : processor.getParameters())
                parameter->addListener (this);
        }

        ~ParameterEvents() override
        {
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (this);
        }

        /** e.g. "begin freq, value freq, value freq, end freq". */
        juce::String sequence() const { return events.joinIntoString (", "); }

        /** The sequence with each run of values of one parameter told once. */
        juce::String gestures() const
        {
            juce::StringArray folded;

            for (const auto& event : events)
                if (! (event.startsWith ("value ") && folded.size() > 0 && folded[folded.size() - 1] == event))
                    folded.add (event);

            return folded.joinIntoString (", ");
        }

        void clear() { events.clear(); }

    private:
        juce::String idOf (int index) const
        {
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]))
                return ranged->getParameterID();

            return juce::String (index);
        }

        void parameterValueChanged (int index, float) override { events.add ("value " + idOf (index)); }

        void parameterGestureChanged (int index, bool starting) override
        {
            events.add ((starting ? "begin " : "end ") + idOf (index));
        }

        juce::AudioProcessor& processor;
        juce::StringArray events;
    };

    //==============================================================================
    /** Stands in for the editor's cached image, only to see which areas get invalidated. */
    struct RepaintRecorder : public juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}

        bool invalidateAll() override
        {
            ++wholeRepaints;
            return false;
        }

        bool invalidate (const juce::Rectangle<int>& area) override
        {
            areas.push_back (area);
            return false;
        }

        void releaseResources() override {}

        void clear()
        {
            areas.clear();
            wholeRepaints = 0;
        }

        std::vector<juce::Rectangle<int>> areas;
        int wholeRepaints = 0;
    };

    //==============================================================================
    /** A left-button mouse event on a component, in its own coordinates. */
    inline juce::MouseEvent mouseEvent (juce::Component& component,
                                        juce::Point<float> position,
                                        juce::Point<float> downPosition,
                                        int numberOfClicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 position,
                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &component,
                 &component,
                 now,
                 downPosition,
                 now,
                 numberOfClicks,
                 position != downPosition };
    }

    /** A press at one point, drags through the others, and a release at the last. */
    inline void pressDragRelease (juce::Component& component, std::vector<juce::Point<float>> path)
    {
        const auto down = path.front();
        component.mouseDown (mouseEvent (component, down, down));

        for (size_t i = 1; i < path.size(); ++i)
            component.mouseDrag (mouseEvent (component, path[i], down));

        component.mouseUp (mouseEvent (component, path.back(), down));
    }

    //==============================================================================
    inline void setParameter (juce::AudioProcessor& processor, const juce::String& id, float plainValue)
    {
        auto& bassmerge = dynamic_cast<BassmergeProcessor&> (processor);
        ASSERT_NE (bassmerge.parameters.getParameter (id), nullptr) << id;
        rig::setPlainValue (bassmerge, id, plainValue);
    }

    inline float parameterValue (BassmergeProcessor& processor, const juce::String& id)
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    /** True when every channel is within the tolerance, for the renderer's rounding. */
    inline testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 2)
    {
        const auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };

        if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
            && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
            return testing::AssertionSuccess();

        return testing::AssertionFailure() << "got " << describeColour (actual) << ", expected " << describeColour (expected);
    }

    //==============================================================================
    /** A knob's geometry, worked out by hand for its rotary area. */
    struct KnobFigures
    {
        juce::Point<float> centre;
        float arcRadius;             // the radius less 3
        juce::Rectangle<float> disc; // 1.4 radii across about the centre
        juce::Rectangle<float> bar;  // the pointer, 4 wide from 0.68 to 0.32 radii above the origin
    };

    /** A rotary knob's steps: track, value arc up to the angle, disc and pointer. */
    inline std::vector<ExpectedDrawing> expectedKnob (const KnobFigures& k, juce::Colour fill, float angle)
    {
        constexpr float startAngle = 3.7699112f; // 1.2 pi, the framework's default turn
        constexpr float endAngle = 8.7964594f;   // 2.8 pi
        const juce::PathStrokeType arcStroke (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        return {
            Draw::arc (ExpectedPalette::outlineColour, k.centre, k.arcRadius, startAngle, endAngle, arcStroke),
            Draw::arc (fill, k.centre, k.arcRadius, startAngle, angle, arcStroke),
            Draw::ellipse (ExpectedPalette::controlColour, k.disc),
            Draw::turnedBar (ExpectedPalette::textColour, k.bar, 2.0f, angle, k.centre),
        };
    }

    //==============================================================================
    /** A processor with its editor opened the way a host opens it. */
    class EditorFixture : public testing::Test
    {
    protected:
        ~EditorFixture() override { closeEditor(); }

        BassmergeEditor& openEditor()
        {
            editor = dynamic_cast<BassmergeEditor*> (processor.createEditorIfNeeded());
            EXPECT_NE (editor, nullptr);
            return *editor;
        }

        void closeEditor()
        {
            if (editor == nullptr)
                return;

            processor.editorBeingDeleted (editor);
            delete editor;
            editor = nullptr;
        }

        /** Shows the editor with a recorder in place of its cached image. */
        RepaintRecorder& recordRepaints()
        {
            auto* recorder = new RepaintRecorder();
            editor->setVisible (true);
            editor->setCachedComponentImage (recorder); // the editor owns it
            return *recorder;
        }

        juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

        BassmergeProcessor processor;
        BassmergeEditor* editor = nullptr;
    };
} // namespace EditorTesting
