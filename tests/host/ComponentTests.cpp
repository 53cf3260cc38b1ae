/*
 * Checks the audio component through its VST3 interfaces, as a host sees it: the controller class
 * it names, its buses, the speaker arrangements it takes, its tail, latency and sample size, and
 * its answers to interface queries. googletest builds a new fixture for each test, so each works
 * on its own plugin instance, made from the module's factory. An ASSERT ends a test where later
 * lines need the answer; an EXPECT lets it go on and report more.
 */
#include "Vst3Module.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace host;
using namespace Steinberg;

namespace
{
    struct ComponentTest : testing::Test
    {
        // Declared before the plugin, which is built from it; members are destroyed in reverse
        // order, so the plugin also goes first.
        IPtr<IPluginFactory> factory = bassmergeModule().getFactory();
        PluginInstance plugin { *factory };
    };
} // namespace

TEST_F (ComponentTest, NamesItsControllerClass)
{
    TUID controllerClass {};
    ASSERT_EQ (plugin.component().getControllerClassId (controllerClass), kResultOk);

    PClassInfo controllerInfo {};
    ASSERT_EQ (factory->getClassInfo (1, &controllerInfo), kResultOk);
    EXPECT_EQ (std::memcmp (controllerClass, controllerInfo.cid, sizeof (TUID)), 0);
    // The comparison above would still pass if the component and the factory changed their id
    // together; the fixed words catch that.
    EXPECT_EQ (wordsOf (controllerClass), (std::array<uint32, 4> { 0xABCDEF01, 0x1234ABCD, fourCharCode ("Qlfn"), fourCharCode ("Bsmg") }));
}

TEST_F (ComponentTest, HasOneStereoInputAndOneStereoOutputAndNoEventBuses)
{
    auto& component = plugin.component();

    EXPECT_EQ (component.getBusCount (Vst::kEvent, Vst::kInput), 0);
    EXPECT_EQ (component.getBusCount (Vst::kEvent, Vst::kOutput), 0);

    struct ExpectedBus
    {
        Vst::BusDirection direction;
        const char* name;
    };

    for (const auto& expected : { ExpectedBus { Vst::kInput, "Input" }, ExpectedBus { Vst::kOutput, "Output" } })
    {
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (component.getBusCount (Vst::kAudio, expected.direction), 1);

        Vst::BusInfo info {};
        ASSERT_EQ (component.getBusInfo (Vst::kAudio, expected.direction, 0, info), kResultTrue);
        EXPECT_EQ (info.mediaType, Vst::kAudio);
        EXPECT_EQ (info.direction, expected.direction);
        EXPECT_EQ (info.channelCount, 2);
        EXPECT_EQ (toAscii (info.name), expected.name);
        EXPECT_EQ (info.busType, Vst::kMain);
        EXPECT_EQ (info.flags, (uint32) Vst::BusInfo::kDefaultActive);

        Vst::SpeakerArrangement arrangement = 0;
        ASSERT_EQ (plugin.processor().getBusArrangement (expected.direction, 0, arrangement), kResultTrue);
        EXPECT_EQ (arrangement, Vst::SpeakerArr::kStereo);

        // Index 1 is one past the single bus, so the query must be refused.
        EXPECT_EQ (component.getBusInfo (Vst::kAudio, expected.direction, 1, info), kResultFalse);
    }
}

TEST_F (ComponentTest, AcceptsOnlyStereoInAndOut)
{
    using namespace Vst::SpeakerArr;

    // Vectors let a case propose more than one bus per direction. An arrangement of kEmpty is
    // different from no bus: it proposes one bus without channels.
    struct ArrangementCase
    {
        const char* description;
        std::vector<Vst::SpeakerArrangement> inputs, outputs;
        tresult expected;
    };

    // JUCE 7.0.5 answers a proposal with more buses than declared with a "false" that,
    // as a result code, is kResultOk; it leaves the arrangement as it was.
    const auto extraBusesAnswer = moduleBuiltWithJuce705 ? kResultOk : kResultFalse;

    // An arrangement is a set of speaker bits, not a channel count: kStereoSurround also has two
    // channels, so a check of the count alone would let it through.
    const ArrangementCase cases[] = {
        { "stereo in and out", { kStereo }, { kStereo }, kResultTrue },
        { "mono in", { kMono }, { kStereo }, kResultFalse },
        { "mono out", { kStereo }, { kMono }, kResultFalse },
        { "mono in and out", { kMono }, { kMono }, kResultFalse },
        { "no input channels", { kEmpty }, { kStereo }, kResultFalse },
        { "no output channels", { kStereo }, { kEmpty }, kResultFalse },
        { "surround", { k51 }, { k51 }, kResultFalse },
        { "stereo in, surround out", { kStereo }, { k51 }, kResultFalse },
        { "a pair other than left and right", { kStereoSurround }, { kStereoSurround }, kResultFalse },
        { "a second input bus", { kStereo, kStereo }, { kStereo }, extraBusesAnswer },
        { "a second output bus", { kStereo }, { kStereo, kStereo }, extraBusesAnswer },
    };

    auto& processor = plugin.processor();

    // Copied rather than referenced, because setBusArrangements takes non-const pointers and the
    // table is const.
    for (auto c : cases)
    {
        SCOPED_TRACE (c.description);
        EXPECT_EQ (processor.setBusArrangements (c.inputs.data(), (int32) c.inputs.size(), c.outputs.data(), (int32) c.outputs.size()),
                   c.expected);

        // The answer alone does not settle a case, since kResultOk and kResultTrue are the same
        // value and extra buses may get it. Both directions must therefore still be stereo after
        // each proposal. The same plugin runs through all the cases, so an arrangement that stuck
        // would show here.
        for (auto direction : { Vst::kInput, Vst::kOutput })
        {
            // Zero is kEmpty, so a call that fails without writing an answer cannot pass for
            // stereo.
            Vst::SpeakerArrangement arrangement = 0;
            processor.getBusArrangement (direction, 0, arrangement);
            EXPECT_EQ (arrangement, kStereo) << "direction " << direction;
        }
    }
}

// Zero latency means the host has no delay to compensate for, and the refusal of kSample64 obliges
// it to pass 32-bit buffers.
TEST_F (ComponentTest, HasNoTailNoLatencyAndProcessesSinglePrecisionOnly)
{
    auto& processor = plugin.processor();
    EXPECT_EQ (processor.getTailSamples(), (uint32) Vst::kNoTail);
    EXPECT_EQ (processor.getLatencySamples(), 0u);
    EXPECT_EQ (processor.canProcessSampleSize (Vst::kSample32), kResultTrue);
    EXPECT_EQ (processor.canProcessSampleSize (Vst::kSample64), kResultFalse);
}

TEST_F (ComponentTest, AnswersForItsOwnClassAndThePrivateProcessorInterface)
{
    PClassInfo componentInfo {};
    ASSERT_EQ (factory->getClassInfo (0, &componentInfo), kResultOk);

    // Asked for its class or for IComponent, the component answers with itself: the
    // answer's IComponent is the very one the host holds.
    TUID componentIid {};
    Vst::IComponent::iid.toTUID (componentIid);
    // Lives outside the loop because its address is compared with the holder's at the end. Its
    // reference is released by then, but the plugin keeps the component alive.
    void* self = nullptr;

    for (const auto* identifier : { &componentInfo.cid, &componentIid })
    {
        SCOPED_TRACE (identifier == &componentIid ? "IComponent" : "component class");
        ASSERT_EQ (plugin.component().queryInterface (*identifier, &self), kResultOk);
        ASSERT_NE (self, nullptr);

        // The first answer may point at another base of the same object, so it is asked for
        // IComponent again before the addresses are compared.
        void* selfAsComponent = nullptr;
        ASSERT_EQ (static_cast<FUnknown*> (self)->queryInterface (componentIid, &selfAsComponent), kResultOk);
        EXPECT_EQ (selfAsComponent, &plugin.component());
        // A successful queryInterface adds a reference; without these releases the component would
        // never be destroyed.
        static_cast<FUnknown*> (selfAsComponent)->release();
        static_cast<FUnknown*> (self)->release();
    }

    void* holder = nullptr;
    const auto processorInterface = identifierFromWords (0x0101ABAB, 0xABCDEF01, fourCharCode ("Qlfn"), fourCharCode ("Bsmg"));
    ASSERT_EQ (plugin.component().queryInterface (processorInterface.data(), &holder), kResultOk);
    ASSERT_NE (holder, nullptr);
    EXPECT_NE (holder, self) << "the shared processor holder is an object of its own";
    static_cast<FUnknown*> (holder)->release();
}
