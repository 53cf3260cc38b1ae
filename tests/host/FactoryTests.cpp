/*
 * Compares what the module's entry points and class factory report with fixed tables of
 * identifiers, texts and result codes. The checks go from exported symbols to the factory's
 * records and then to creating objects. One table holds the two expected classes in the factory's
 * order, another the creation calls with their answers. References are held in smart pointers or
 * released by hand, and the extra ModuleEntry call is paired with a ModuleExit.
 */
#include "FrameworkAssertions.h"
#include "Vst3Module.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/vsttypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using namespace host;
using namespace Steinberg;

namespace
{
    constexpr uint32 manufacturerCode = fourCharCode ("Qlfn");
    constexpr uint32 pluginCode = fourCharCode ("Bsmg");

    using Words = std::array<uint32, 4>;
    // An identifier is these four words in order. The component and the controller differ in the
    // second word alone, so that word is what tells them apart.
    constexpr Words componentClassWords { 0xABCDEF01, 0x9182FAEB, manufacturerCode, pluginCode };
    constexpr Words controllerClassWords { 0xABCDEF01, 0x1234ABCD, manufacturerCode, pluginCode };
    // Used as a class identifier in a creation case that the factory has to turn down.
    constexpr Words processorInterfaceWords { 0x0101ABAB, 0xABCDEF01, manufacturerCode, pluginCode };

    struct ExpectedClass
    {
        Words cid;
        const char* category;
    };

    // The position is the factory index: the tests compare the record at an index with the entry
    // at the same index, so the component has to stay first.
    const ExpectedClass expectedClasses[] = {
        { componentClassWords, "Audio Module Class" },
        { controllerClassWords, "Component Controller Class" },
    };

    // The framework writes the version text of the SDK it bundles, whose headers this test
    // is compiled against too ("VST 3.7.2" in JUCE 7.0.5, "VST 3.8.0" in JUCE 8.0.12).
    const std::string expectedSdkVersion = kVstVersionString;

    IPtr<IPluginFactory3> factory3()
    {
        auto factory = bassmergeModule().getFactory();
        void* result = nullptr;
        // A successful query adds a reference for the caller, which the IPtr below takes over
        // without adding another. The local factory reference is dropped on return, and the
        // adopted one keeps the object alive. EXPECT does not leave the function, so if the query
        // fails and result stays null, the caller gets a null pointer.
        EXPECT_EQ (factory->queryInterface (IPluginFactory3::iid, &result), kResultOk);
        return IPtr<IPluginFactory3> (static_cast<IPluginFactory3*> (result), false);
    }

    /** The text of a fixed-size 8-bit field, checking that only zero bytes follow it. */
    template <std::size_t size>
    std::string paddedText (const char8 (&field)[size])
    {
        // strnlen stops at size, so a field without a zero gives length == size: the expectation
        // fails, the loop has nothing to visit, and the returned string takes the whole field
        // without reading beyond it.
        const auto length = strnlen (field, size);
        EXPECT_LT (length, size) << "no terminating zero";

        for (auto i = length; i < size; ++i)
            EXPECT_EQ (field[i], 0) << "byte " << i << " after \"" << std::string (field, length) << "\"";

        return std::string (field, length);
    }

    /** The same for a 16-bit field: every unit after the text is a zero unit. */
    template <std::size_t size>
    std::string paddedText (const char16 (&field)[size])
    {
        std::size_t length = 0;

        // The bound is tested before the unit is read, so a full field without a zero ends the
        // count at size.
        while (length < size && field[length] != 0)
            ++length;

        EXPECT_LT (length, size) << "no terminating zero";

        for (auto i = length; i < size; ++i)
            EXPECT_EQ (field[i], 0) << "unit " << i;

        return toAscii (field);
    }
} // namespace

//==============================================================================
TEST (ModuleEntryPoints, ExportsTheVst3EntryPointsAndNoOtherFormats)
{
    auto& module = bassmergeModule();

    for (auto* name : { "GetPluginFactory", "ModuleEntry", "ModuleExit" })
        EXPECT_NE (module.findSymbol (name), nullptr) << name;

    // InitDll and ExitDll are the Windows entry points; the other names are other formats'.
    for (auto* name : { "InitDll", "ExitDll", "bundleEntry", "bundleExit", "VSTPluginMain", "clap_entry", "lv2_descriptor" })
        EXPECT_EQ (module.findSymbol (name), nullptr) << name;
}

TEST (ModuleEntryPoints, AnotherEntryAndExitPairLeavesTheModuleWorking)
{
    // A host that opens the same module twice calls ModuleEntry twice.
    using ModuleEntry = bool (*) (void*);
    using ModuleExit = bool (*)();
    auto& module = bassmergeModule();

    // Entry comes first and exactly one exit follows, which leaves the calls balanced for whatever
    // else uses the module in this process.
    EXPECT_TRUE (reinterpret_cast<ModuleEntry> (module.findSymbol ("ModuleEntry")) (nullptr));
    EXPECT_TRUE (reinterpret_cast<ModuleExit> (module.findSymbol ("ModuleExit")) ());

    EXPECT_EQ (module.getFactory()->countClasses(), 2);
}

//==============================================================================
TEST (PluginFactory, FactoryRecordNamesTheVendorWithUnicodeStrings)
{
    PFactoryInfo info {};
    ASSERT_EQ (bassmergeModule().getFactory()->getFactoryInfo (&info), kResultOk);

    EXPECT_EQ (paddedText (info.vendor), "Quillfern");
    EXPECT_EQ (paddedText (info.url), "");
    EXPECT_EQ (paddedText (info.email), "");
    // Equality rather than a bit test means that no other flag may be set. The next line pins the
    // number as well: kUnicode is 1 << 4, which is 16.
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
    EXPECT_EQ (info.flags, 16);
}

TEST (PluginFactory, EachCallGivesAFactoryWithTheSameRecords)
{
    // Both references are held at once, so the pointer comparison is between two live objects. Had
    // the first been released earlier, its address could have been used again for the second.
    auto first = bassmergeModule().getFactory();
    auto second = bassmergeModule().getFactory();

    // JUCE 7.0.5 keeps one factory object and raises its count on every further call.
    if (moduleBuiltWithJuce705)
        EXPECT_EQ (first.get(), second.get());
    else
        EXPECT_NE (first.get(), second.get());

    // Each answers with the expected records, not merely with the other one's.
    for (auto* factory : { first.get(), second.get() })
    {
        SCOPED_TRACE (factory == first.get() ? "first" : "second");

        PFactoryInfo info {};
        ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
        EXPECT_EQ (paddedText (info.vendor), "Quillfern");
        EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);

        ASSERT_EQ (factory->countClasses(), 2);

        for (int32 index = 0; index < 2; ++index)
        {
            PClassInfo record {};
            ASSERT_EQ (factory->getClassInfo (index, &record), kResultOk);
            EXPECT_EQ (wordsOf (record.cid), expectedClasses[index].cid) << index;
            EXPECT_EQ (record.cardinality, PClassInfo::kManyInstances) << index;
            EXPECT_EQ (paddedText (record.category), expectedClasses[index].category) << index;
            EXPECT_EQ (paddedText (record.name), "Bassmerge") << index;
        }
    }
}

TEST (PluginFactory, AFactoryReleasedByEveryHolderGivesWayToANewOne)
{
    // Released down to zero, the factory is gone; the next call builds one with the same records.
    auto factory = bassmergeModule().getFactory();
    PFactoryInfo before {};
    factory->getFactoryInfo (&before);
    // Gives up this test's reference before asking again. Assigning the new factory directly would
    // fetch it while the old one was still held.
    factory = nullptr;

    factory = bassmergeModule().getFactory();
    PFactoryInfo after {};
    factory->getFactoryInfo (&after);
    // Covers the bytes after each text's zero too. Both records start zeroed, so bytes that the
    // factory does not write compare equal.
    EXPECT_EQ (std::memcmp (&before, &after, sizeof (PFactoryInfo)), 0);
    EXPECT_EQ (factory->countClasses(), 2);
}

//==============================================================================
namespace
{
    /** The fields that the 8-bit and the 16-bit class records share. */
    template <typename ClassRecord>
    void expectClassRecord (const ClassRecord& info, const ExpectedClass& expected)
    {
        EXPECT_EQ (wordsOf (info.cid), expected.cid);
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        // Each paddedText call picks its overload from the field's type. In PClassInfoW the name,
        // vendor, version and SDK version are 16-bit, while the category and subcategories stay
        // 8-bit, so one body serves both records.
        EXPECT_EQ (paddedText (info.category), expected.category);
        EXPECT_EQ (paddedText (info.name), "Bassmerge");
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_EQ (paddedText (info.subCategories), "Fx|Spatial");
        EXPECT_EQ (paddedText (info.vendor), "Quillfern");
        EXPECT_EQ (paddedText (info.version), "0.1.0");
        EXPECT_EQ (paddedText (info.sdkVersion), expectedSdkVersion);
    }
} // namespace

TEST (PluginFactory, OffersTheComponentThenItsController)
{
    auto factory = factory3();
    ASSERT_EQ (factory->countClasses(), 2);

    for (int32 index = 0; index < 2; ++index)
    {
        SCOPED_TRACE (index);
        const auto& expected = expectedClasses[index];

        PClassInfo2 info {};
        ASSERT_EQ (factory->getClassInfo2 (index, &info), kResultOk);
        expectClassRecord (info, expected);
        // Checks the sixteen raw bytes, so the identifier's order in memory is pinned and not only
        // its value as words.
        EXPECT_EQ (std::memcmp (info.cid, identifierFromWords (expected.cid[0], expected.cid[1], expected.cid[2], expected.cid[3]).data(), 16), 0);
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);

        PClassInfoW wide {};
        ASSERT_EQ (factory->getClassInfoUnicode (index, &wide), kResultOk);
        expectClassRecord (wide, expected);

        PClassInfo basic {};
        ASSERT_EQ (factory->getClassInfo (index, &basic), kResultOk);
        // A host may list classes through any of the three calls, so the same index has to give
        // the same identifier in the basic record too.
        EXPECT_EQ (std::memcmp (basic.cid, info.cid, sizeof (TUID)), 0);
        EXPECT_EQ (paddedText (basic.category), expected.category);
        EXPECT_EQ (paddedText (basic.name), "Bassmerge");
    }
}

TEST (PluginFactory, WideNameIsNineUnitsThenZeroUnits)
{
    PClassInfoW wide {};
    // The temporary factory lives until the end of this statement. The record is filled by then,
    // and nothing below needs the factory.
    ASSERT_EQ (factory3()->getClassInfoUnicode (0, &wide), kResultOk);

    // Copies nine units without looking for a zero, so a shorter name fails here and a longer one
    // in the loop below.
    const std::u16string name (wide.name, wide.name + 9);
    EXPECT_EQ (name, u"Bassmerge");

    for (std::size_t unit = 9; unit < PClassInfo::kNameSize; ++unit)
        EXPECT_EQ (wide.name[unit], 0) << unit;
}

//==============================================================================
namespace
{
    // One createInstance call and its expected answer. When nullClass is set, a null pointer is
    // passed and classWords has no effect.
    struct CreationCase
    {
        const char* description;
        bool nullClass;
        Words classWords;
        const FUID* interface; // null: sixteen zero bytes
        tresult expected;
        bool wrapperAsserts; // the framework's wrapper treats the call as a broken host's
    };

    // The table keeps addresses of the FUID objects and copies none of them. They are defined in
    // other translation units and may be constructed after this table, so their contents are read
    // only when the test runs.
    const FUID& componentIid = Vst::IComponent::iid;
    const FUID& controllerIid = Vst::IEditController::iid;

    // The first three rows succeed. kNoInterface answers a well-formed request that cannot be met,
    // be it for the class or for the interface, and kInvalidArgument answers a null class or an
    // interface of zeros.
    const CreationCase creationCases[] = {
        { "component", false, componentClassWords, &componentIid, kResultOk, false },
        { "component as audio processor", false, componentClassWords, &Vst::IAudioProcessor::iid, kResultOk, false },
        { "edit controller", false, controllerClassWords, &controllerIid, kResultOk, false },
        { "private processor interface as class", false, processorInterfaceWords, &FUnknown::iid, kNoInterface, false },
        { "unknown class", false, { 0x12345678, 0x9ABCDEF0, manufacturerCode, pluginCode }, &FUnknown::iid, kNoInterface, false },
        { "component without that interface", false, componentClassWords, &controllerIid, kNoInterface, false },
        { "null class identifier", true, {}, &componentIid, kInvalidArgument, true },
        { "interface of zero bytes", false, componentClassWords, nullptr, kInvalidArgument, true },
    };
} // namespace

TEST (PluginFactory, CreateInstanceAnswersWithTheResultCodes)
{
    auto factory = bassmergeModule().getFactory();

    for (const auto& c : creationCases)
    {
        SCOPED_TRACE (c.description);

        const auto cid = identifierFromWords (c.classWords[0], c.classWords[1], c.classWords[2], c.classWords[3]);
        TUID iid {};

        if (c.interface != nullptr)
            c.interface->toTUID (iid);

        void* object = reinterpret_cast<void*> (0x1); // the factory must overwrite it
        // The optional lets the guard exist only in the cases marked wrapperAsserts. It spans the
        // one createInstance call and is reset before the results are checked.
        std::optional<frameworkAssertions::ExpectedAssertion> brokenHost;

        if (c.wrapperAsserts)
            brokenHost.emplace ("juce_VST3_Wrapper.cpp");

        const auto result = factory->createInstance (c.nullClass ? nullptr : cid.data(), iid, &object);
        brokenHost.reset();

        EXPECT_EQ (result, c.expected);

        if (c.expected == kResultOk)
        {
            ASSERT_NE (object, nullptr);
            // A created object arrives with one reference that belongs to the caller. Without this
            // release each successful case would leak an instance.
            static_cast<FUnknown*> (object)->release();
        }
        else
        {
            EXPECT_EQ (object, nullptr);
        }
    }
}
