#pragma once

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/** A small VST 3 host: just enough of one to load the built module through its
    exported entry points and drive it through the SDK interfaces, as a DAW does.
    Nothing here knows the framework the plug-in is written with.
*/
namespace host
{
using Steinberg::IPtr;
using Steinberg::tresult;
namespace Vst = Steinberg::Vst;

//==============================================================================
/** The module of a VST 3 bundle, opened as a host opens it on Linux: dlopen of
    <bundle>/Contents/x86_64-linux/<stem>.so, then ModuleEntry with the handle; the
    destructor calls ModuleExit and closes the library.
*/
class Vst3Module
{
public:
    explicit Vst3Module (const std::filesystem::path& bundle);
    ~Vst3Module();

    /** The exported symbol of that name, or null when the module does not export it. */
    void* findSymbol (const char* name) const;

    /** Calls GetPluginFactory; the reference it hands out belongs to the returned pointer. */
    IPtr<Steinberg::IPluginFactory> getFactory() const;

    const std::filesystem::path& bundle() const noexcept { return bundlePath; }

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

private:
    std::filesystem::path bundlePath;
    void* handle = nullptr;
};

/** The bundle of the plug-in under test, as the build passes it in. */
std::filesystem::path bassmergeBundle();

/** The plug-in's module, opened on first use and kept open until closeBassmergeModule(),
    as a host keeps a module loaded while it uses it.
*/
Vst3Module& bassmergeModule();
void closeBassmergeModule();

//==============================================================================
/** The host application object handed to the plug-in's initialize calls. */
class HostApplication final : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override;
    tresult PLUGIN_API createInstance (Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

    tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; } // lives as long as the test that owns it
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

//==============================================================================
/** A growable in-memory stream, the kind a host saves a plug-in's state into. */
class MemoryStream final : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream (std::vector<std::uint8_t> initialContent);

    const std::vector<std::uint8_t>& data() const noexcept { return bytes; }

    tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    tresult PLUGIN_API tell (Steinberg::int64* pos) override;
    tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
    tresult PLUGIN_API setStreamSize (Steinberg::int64 size) override;

    tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

//==============================================================================
/** The changes of one parameter within a block. Fixed capacity, so that handing it to
    the plug-in's process call allocates nothing on the host's side.
*/
class ParamValueQueue final : public Vst::IParamValueQueue
{
public:
    static constexpr int maxPoints = 16;

    void reset (Vst::ParamID id) noexcept;

    Vst::ParamID PLUGIN_API getParameterId() override { return parameterId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return numPoints; }
    tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset, Vst::ParamValue& value) override;
    tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Vst::ParamValue value, Steinberg::int32& index) override;

    tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Point
    {
        Steinberg::int32 sampleOffset;
        Vst::ParamValue value;
    };

    Vst::ParamID parameterId = 0;
    std::array<Point, maxPoints> points {};
    int numPoints = 0;
};

/** The parameter changes of one block, as a host's automation delivers them. */
class ParameterChanges final : public Vst::IParameterChanges
{
public:
    static constexpr int maxParameters = 8;

    /** Adds one automation point (normalised value) for a parameter. */
    void add (Vst::ParamID id, Vst::ParamValue normalisedValue, Steinberg::int32 sampleOffset = 0);
    void clear() noexcept { numQueues = 0; }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return numQueues; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, Steinberg::int32& index) override;

    tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::array<ParamValueQueue, maxParameters> queues;
    int numQueues = 0;
};

//==============================================================================
/** One plug-in instance as a host sets it up: the component created and initialised,
    its edit controller created from the component's controller class, both connected
    through IConnectionPoint both ways, and the controller given the component's state.
    The destructor disconnects and terminates both, in the order hosts use.
*/
class PluginInstance
{
public:
    explicit PluginInstance (Steinberg::IPluginFactory& factory);
    ~PluginInstance();

    Vst::IComponent& component() const noexcept { return *componentPtr; }
    Vst::IAudioProcessor& processor() const noexcept { return *processorPtr; }
    Vst::IEditController& controller() const noexcept { return *controllerPtr; }

    /** IComponent::getState into a fresh memory stream. */
    std::vector<std::uint8_t> saveState() const;

    /** IComponent::setState, then the controller's setComponentState with the same bytes,
        as a host restores a project. Returns the component's result.
    */
    tresult restoreState (const std::vector<std::uint8_t>& state) const;

    /** Hands the component's current state to the controller, as a host does after creating
        the pair, so that the controller shows the processor's values.
    */
    void updateControllerFromComponent() const;

    /** The controller's parameter identifier at an index of its list. */
    Vst::ParamID parameterId (int index) const;

    /** The controller's normalised value of every parameter, in the order of its list. */
    std::vector<double> normalisedValues() const;

    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

private:
    HostApplication hostApplication;
    IPtr<Vst::IComponent> componentPtr;
    IPtr<Vst::IAudioProcessor> processorPtr;
    IPtr<Vst::IEditController> controllerPtr;
    IPtr<Vst::IConnectionPoint> componentConnection, controllerConnection;
};

//==============================================================================
/** Two channels of audio, one vector each. */
struct StereoBuffer
{
    explicit StereoBuffer (int numSamples = 0) : left ((std::size_t) numSamples), right ((std::size_t) numSamples) {}

    int size() const noexcept { return (int) left.size(); }

    std::vector<float> left, right;
};

/** Uniform noise in both channels, the same for the same seed. */
StereoBuffer noise (int numSamples, unsigned seed);

/** The plug-in's parameters by their place in the controller's list: the processor's four,
    then the framework's bypass switch.
*/
enum ParameterIndex
{
    freq,
    slope,
    width,
    listen,
    bypass,
    numParameters
};

/** A processing session of a plug-in instance: the stereo arrangement set, processing
    set up at a sample rate, the component activated and processing switched on; the
    destructor switches them off again. process() hands one block to IAudioProcessor::process
    with everything it needs prepared beforehand, so the call itself is all that runs.
*/
class AudioSession
{
public:
    AudioSession (PluginInstance& instance, double sampleRate, int maxBlockSize);
    ~AudioSession();

    /** Processes input into output (both at most maxBlockSize samples, the same length),
        with the given parameter changes delivered for the block. Returns process()'s result.
    */
    tresult process (const StereoBuffer& input, StereoBuffer& output, Vst::IParameterChanges* changes = nullptr);

    /** Processes a whole signal block by block; the changes go with the first block only. */
    StereoBuffer processSignal (const StereoBuffer& input, int blockSize, Vst::IParameterChanges* changes = nullptr);

    double sampleRate() const noexcept { return setup.sampleRate; }

    AudioSession (const AudioSession&) = delete;
    AudioSession& operator= (const AudioSession&) = delete;

private:
    PluginInstance& plugin;
    Vst::ProcessSetup setup {};
    Vst::ProcessData data {};
    Vst::AudioBusBuffers inputBus {}, outputBus {};
    std::array<Vst::Sample32*, 2> inputChannels {}, outputChannels {};
};

//==============================================================================
/** Text helpers for the SDK's 16-bit strings. */
std::string toAscii (const Vst::TChar* text);
std::u16string fromAscii (const std::string& text);

/** A four-character code as a 32-bit word, first character most significant. */
constexpr Steinberg::uint32 fourCharCode (const char (&code)[5])
{
    return ((Steinberg::uint32) (unsigned char) code[0] << 24) | ((Steinberg::uint32) (unsigned char) code[1] << 16)
           | ((Steinberg::uint32) (unsigned char) code[2] << 8) | (Steinberg::uint32) (unsigned char) code[3];
}

/** The four 32-bit words of a class or interface identifier. */
std::array<Steinberg::uint32, 4> wordsOf (const Steinberg::TUID id);

/** The identifier made of four 32-bit words, laid out as the SDK lays it out on this platform. */
std::array<char, 16> identifierFromWords (Steinberg::uint32 w0, Steinberg::uint32 w1, Steinberg::uint32 w2, Steinberg::uint32 w3);

//==============================================================================
/** The framework version the module was built with: a few of its answers are checked
    as that version gives them.
*/
constexpr bool moduleBuiltWithJuce705 = BASSMERGE_JUCE_VERSION_MAJOR == 7 && BASSMERGE_JUCE_VERSION_MINOR == 0
                                        && BASSMERGE_JUCE_VERSION_PATCH == 5;

} // namespace host
