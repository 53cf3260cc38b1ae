/*
 * Plays the host to a VST 3 module: opens the shared library, creates and connects a component and
 * its controller, carries state between them and runs stereo audio through the processor. Control
 * passes from bassmergeModule() to the factory, then to a PluginInstance, then to an AudioSession
 * that borrows that instance. Each must outlive the next, because the plug-in's code lives in the
 * library. State travels through MemoryStream and automation through fixed-capacity queues. Set-up
 * steps that go through check() throw std::runtime_error when they fail.
 */
#include "Vst3Module.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>

namespace host
{
namespace
{
    using namespace Steinberg;

    // The architecture folder of a bundle's Contents on this platform.
    constexpr const char* moduleArchitecture = "x86_64-linux";

    // Gives an empty pointer both for a null object and for a refused interface, so callers need
    // only one test.
    template <typename Interface>
    IPtr<Interface> queryFrom (FUnknown* object)
    {
        void* result = nullptr;

        if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
            return {};

        // queryInterface has already added a reference for the caller. Passing false adopts it; a
        // second one would never be released.
        return IPtr<Interface> (static_cast<Interface*> (result), false);
    }

    void check (bool condition, const std::string& what)
    {
        if (! condition)
            throw std::runtime_error (what);
    }
} // namespace

//==============================================================================
Vst3Module::Vst3Module (const std::filesystem::path& bundle)
    : bundlePath (bundle)
{
    // stem() drops the extension: Name.vst3 leads to Name.vst3/Contents/x86_64-linux/Name.so.
    const auto library = bundle / "Contents" / moduleArchitecture / (bundle.stem().string() + ".so");
    // RTLD_NOW makes an unresolved function fail here instead of in the middle of a test.
    // RTLD_LOCAL keeps the module's symbols from resolving names for other libraries; findSymbol
    // still reaches them through the handle.
    handle = dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
        throw std::runtime_error ("cannot open " + library.string() + ": " + dlerror());

    using ModuleEntry = bool (*) (void*);
    auto* entry = reinterpret_cast<ModuleEntry> (findSymbol ("ModuleEntry"));
    // On Linux the entry function takes the dlopen handle, and must succeed before the factory is
    // used. The && keeps a null pointer from being called.
    check (entry != nullptr && entry (handle), "ModuleEntry missing or failed");
}

// Every object obtained from the module must be released by now, since its code is unmapped here.
Vst3Module::~Vst3Module()
{
    using ModuleExit = bool (*)();

    // ModuleExit has to run while the library is still mapped, so before dlclose. A module without
    // one is simply closed.
    if (auto* exit = reinterpret_cast<ModuleExit> (findSymbol ("ModuleExit")))
        exit();

    dlclose (handle);
}

void* Vst3Module::findSymbol (const char* name) const
{
    // Null when the name is not found, which each caller tests before calling through the pointer.
    return dlsym (handle, name);
}

IPtr<IPluginFactory> Vst3Module::getFactory() const
{
    using GetFactory = IPluginFactory* (PLUGIN_API*) ();
    auto* getPluginFactory = reinterpret_cast<GetFactory> (findSymbol ("GetPluginFactory"));
    check (getPluginFactory != nullptr, "GetPluginFactory missing");
    // GetPluginFactory returns a reference that belongs to the caller, so it is adopted without
    // adding another.
    return IPtr<IPluginFactory> (getPluginFactory(), false);
}

// A variable that is set but empty counts as unset. From Name.vst3/Contents/x86_64-linux/Name.so,
// the three steps up give x86_64-linux, Contents and Name.vst3.
std::filesystem::path bassmergeBundle()
{
    // BASSMERGE_VST3_BUNDLE points the tests at another bundle, such as the installed one.
    if (const auto* bundle = std::getenv ("BASSMERGE_VST3_BUNDLE"); bundle != nullptr && *bundle != 0)
        return bundle;

    // The build passes the module file; the bundle is the folder three levels up.
    return std::filesystem::path (BASSMERGE_VST3_MODULE_FILE).parent_path().parent_path().parent_path();
}

namespace
{
    // The one slot shared by bassmergeModule() and closeBassmergeModule(). Being local to the
    // function, it is constructed at first use, whatever the order of other static objects.
    std::unique_ptr<Vst3Module>& openModule()
    {
        static std::unique_ptr<Vst3Module> module;
        return module;
    }
} // namespace

Vst3Module& bassmergeModule()
{
    // If the constructor throws, the slot stays empty and the next call tries again. A call after
    // closing opens the module anew.
    if (openModule() == nullptr)
        openModule() = std::make_unique<Vst3Module> (bassmergeBundle());

    return *openModule();
}

void closeBassmergeModule()
{
    // Does nothing when no test opened the module. References from bassmergeModule() dangle
    // afterwards.
    openModule().reset();
}

//==============================================================================
tresult PLUGIN_API HostApplication::getName (Vst::String128 name)
{
    const auto text = fromAscii ("Bassmerge test host");
    // The array parameter is really a pointer, so its length of 128 is written out. Filling with
    // zeros first supplies the terminator: the text takes 19 units and zeros follow.
    std::fill (name, name + 128, 0);
    std::copy (text.begin(), text.end(), name);
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance (TUID, TUID, void** obj)
{
    *obj = nullptr;
    // This host makes no objects for the plug-in, so a request for a message or an attribute list
    // is refused with a null result.
    return kNoInterface;
}

tresult PLUGIN_API HostApplication::queryInterface (const TUID iid, void** obj)
{
    // On a match the macro casts, adds a reference and returns from the function, so the lines
    // after it run only for an unknown interface.
    QUERY_INTERFACE (iid, obj, FUnknown::iid, Vst::IHostApplication)
    QUERY_INTERFACE (iid, obj, Vst::IHostApplication::iid, Vst::IHostApplication)
    *obj = nullptr;
    return kNoInterface;
}

//==============================================================================
MemoryStream::MemoryStream (std::vector<std::uint8_t> initialContent)
    : bytes (std::move (initialContent))
{
}

tresult PLUGIN_API MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    // position never exceeds the size, so the subtraction cannot wrap. With 10 bytes and position
    // 8, a request for 4 gives 2. A short read still returns kResultOk, so the caller learns of it
    // from numBytesRead; a negative request reads nothing.
    const auto count = std::min ((std::size_t) std::max (numBytes, 0), bytes.size() - position);

    // An empty stream's data() may be null, which memcpy must not be given even for no bytes.
    if (count > 0)
        std::memcpy (buffer, bytes.data() + position, count);

    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = (int32) count;

    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    // Converted to an unsigned size, a negative count would become huge.
    if (numBytes < 0)
        return kInvalidArgument;

    const auto count = (std::size_t) numBytes;
    // Grows but never shrinks: 4 bytes written at position 8 of 10 make 12, while at position 2
    // they overwrite and leave 10. This must precede the copy, as resizing can move the storage
    // that data() points to.
    bytes.resize (std::max (bytes.size(), position + count));

    if (count > 0)
        std::memcpy (bytes.data() + position, buffer, count);

    position += count;

    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;

    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek (int64 pos, int32 mode, int64* result)
{
    // Any mode other than set and current counts from the end: with 10 bytes, an offset of -4
    // gives 6.
    const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64) position : (int64) bytes.size();
    const auto target = base + pos;

    // The end itself is a valid position, where the next write appends. A refused seek leaves the
    // position as it was.
    if (target < 0 || target > (int64) bytes.size())
        return kInvalidArgument;

    position = (std::size_t) target;

    if (result != nullptr)
        *result = target;

    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;

    *pos = (int64) position;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::getStreamSize (int64& size)
{
    size = (int64) bytes.size();
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::setStreamSize (int64 size)
{
    bytes.resize ((std::size_t) size);
    // Shrinking can leave the position past the end, which would break the subtraction in read(),
    // so it is pulled back.
    position = std::min (position, bytes.size());
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::queryInterface (const TUID iid, void** obj)
{
    // FUnknown is answered through IBStream, so that identity has one fixed pointer although the
    // stream also offers ISizeableStream.
    QUERY_INTERFACE (iid, obj, FUnknown::iid, IBStream)
    QUERY_INTERFACE (iid, obj, IBStream::iid, IBStream)
    QUERY_INTERFACE (iid, obj, ISizeableStream::iid, ISizeableStream)
    *obj = nullptr;
    return kNoInterface;
}

//==============================================================================
void ParamValueQueue::reset (Vst::ParamID id) noexcept
{
    parameterId = id;
    // Old points stay in the array but are out of reach, because getPoint() checks against this
    // count.
    numPoints = 0;
}

tresult PLUGIN_API ParamValueQueue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    // For an index out of range, both output references keep their former values.
    if (index < 0 || index >= numPoints)
        return kResultFalse;

    sampleOffset = points[(std::size_t) index].sampleOffset;
    value = points[(std::size_t) index].value;
    return kResultTrue;
}

tresult PLUGIN_API ParamValueQueue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    if (numPoints == maxPoints)
        return kResultFalse;

    // Points keep the order in which they were added and are not sorted by offset, so callers add
    // them in time order.
    index = numPoints;
    points[(std::size_t) numPoints++] = { sampleOffset, value };
    return kResultTrue;
}

tresult PLUGIN_API ParamValueQueue::queryInterface (const TUID iid, void** obj)
{
    QUERY_INTERFACE (iid, obj, FUnknown::iid, Vst::IParamValueQueue)
    QUERY_INTERFACE (iid, obj, Vst::IParamValueQueue::iid, Vst::IParamValueQueue)
    *obj = nullptr;
    return kNoInterface;
}

void ParameterChanges::add (Vst::ParamID id, Vst::ParamValue normalisedValue, int32 sampleOffset)
{
    int32 index = 0;
    auto* queue = addParameterData (id, index);
    // index first receives the queue's place, then the point's, and neither is used further.
    // Repeated calls with one id fill the same queue; running out of queues or of points throws.
    check (queue != nullptr && queue->addPoint (sampleOffset, normalisedValue, index) == kResultTrue,
           "too many parameter changes for one block");
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
    // The queue stays owned by this object and no reference is added.
    return index >= 0 && index < numQueues ? &queues[(std::size_t) index] : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    // One parameter has one queue, so a known id gets its existing queue, even when all slots are
    // taken.
    for (int i = 0; i < numQueues; ++i)
    {
        if (queues[(std::size_t) i].getParameterId() == id)
        {
            index = i;
            return &queues[(std::size_t) i];
        }
    }

    if (numQueues == maxParameters)
        return nullptr;

    index = numQueues;
    // The slot gets its id and is emptied before the count takes it in.
    queues[(std::size_t) numQueues].reset (id);
    return &queues[(std::size_t) numQueues++];
}

tresult PLUGIN_API ParameterChanges::queryInterface (const TUID iid, void** obj)
{
    QUERY_INTERFACE (iid, obj, FUnknown::iid, Vst::IParameterChanges)
    QUERY_INTERFACE (iid, obj, Vst::IParameterChanges::iid, Vst::IParameterChanges)
    *obj = nullptr;
    return kNoInterface;
}

//==============================================================================
PluginInstance::PluginInstance (IPluginFactory& factory)
{
    // The pointer that comes back stands for the interface named by iid, so the cast at each call
    // must name that same interface. It carries one reference, which the caller adopts.
    auto created = [&factory] (const TUID cid, const FUID& iid) -> FUnknown*
    {
        void* object = nullptr;
        TUID iidBytes;
        iid.toTUID (iidBytes);
        check (factory.createInstance (cid, iidBytes, &object) == kResultOk && object != nullptr, "createInstance failed");
        return static_cast<FUnknown*> (object);
    };

    PClassInfo componentInfo {};
    // The class at index 0 is taken to be the component.
    check (factory.getClassInfo (0, &componentInfo) == kResultOk, "no component class");

    componentPtr = IPtr<Vst::IComponent> (static_cast<Vst::IComponent*> (created (componentInfo.cid, Vst::IComponent::iid)), false);
    // Initialisation comes before any other use of the component. It receives this object's host
    // application, which must stay alive until terminate().
    check (componentPtr->initialize (&hostApplication) == kResultOk, "component initialize failed");
    processorPtr = queryFrom<Vst::IAudioProcessor> (componentPtr);
    check (processorPtr != nullptr, "component offers no IAudioProcessor");

    TUID controllerClass;
    // The component itself names the class of its controller, which is then created as an object
    // of its own.
    check (componentPtr->getControllerClassId (controllerClass) == kResultOk, "no controller class");
    controllerPtr = IPtr<Vst::IEditController> (static_cast<Vst::IEditController*> (created (controllerClass, Vst::IEditController::iid)), false);
    check (controllerPtr->initialize (&hostApplication) == kResultOk, "controller initialize failed");

    componentConnection = queryFrom<Vst::IConnectionPoint> (componentPtr);
    controllerConnection = queryFrom<Vst::IConnectionPoint> (controllerPtr);
    check (componentConnection != nullptr && controllerConnection != nullptr, "no connection points");
    // Each side is told of the other, so that messages can pass both ways.
    componentConnection->connect (controllerConnection);
    controllerConnection->connect (componentConnection);

    // Last, once both sides are initialised and connected: the controller takes over the
    // component's values, so that the two agree from the start.
    updateControllerFromComponent();
}

PluginInstance::~PluginInstance()
{
    // Takes down the construction in reverse: the link is cut while both objects are still
    // initialised, then each is terminated. The smart pointers release them after this body.
    componentConnection->disconnect (controllerConnection);
    controllerConnection->disconnect (componentConnection);
    controllerPtr->terminate();
    componentPtr->terminate();
}

std::vector<std::uint8_t> PluginInstance::saveState() const
{
    MemoryStream stream;
    check (componentPtr->getState (&stream) == kResultOk, "getState failed");
    return stream.data();
}

tresult PluginInstance::restoreState (const std::vector<std::uint8_t>& state) const
{
    // Reading moves a stream's position, so each side gets a stream of its own over the same
    // bytes.
    MemoryStream forComponent (state), forController (state);
    const auto result = componentPtr->setState (&forComponent);
    controllerPtr->setComponentState (&forController);
    // The result is the component's alone; the controller is handed the state even when the
    // component refuses it.
    return result;
}

void PluginInstance::updateControllerFromComponent() const
{
    MemoryStream state (saveState());
    controllerPtr->setComponentState (&state);
}

Vst::ParamID PluginInstance::parameterId (int index) const
{
    Vst::ParameterInfo info {};
    // An index is a place in the controller's list, while the id is the number that automation
    // uses, so the one must be looked up from the other.
    check (controllerPtr->getParameterInfo (index, info) == kResultOk, "no parameter at index " + std::to_string (index));
    return info.id;
}

std::vector<double> PluginInstance::normalisedValues() const
{
    std::vector<double> values;

    for (int index = 0; index < controllerPtr->getParameterCount(); ++index)
        values.push_back (controllerPtr->getParamNormalized (parameterId (index)));

    return values;
}

//==============================================================================
AudioSession::AudioSession (PluginInstance& instance, double rate, int maxBlockSize)
    : plugin (instance)
{
    Vst::SpeakerArrangement stereoIn = Vst::SpeakerArr::kStereo, stereoOut = Vst::SpeakerArr::kStereo;
    // Bus layouts are settled while the component is still inactive: one stereo bus each way.
    check (plugin.processor().setBusArrangements (&stereoIn, 1, &stereoOut, 1) == kResultTrue, "stereo refused");
    plugin.component().activateBus (Vst::kAudio, Vst::kInput, 0, true);
    plugin.component().activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    setup.processMode = Vst::kRealtime;
    setup.symbolicSampleSize = Vst::kSample32;
    setup.maxSamplesPerBlock = maxBlockSize;
    setup.sampleRate = rate;
    // The order matters: set-up first, then activation, then processing. The block size given here
    // is the largest that process() may be handed later.
    check (plugin.processor().setupProcessing (setup) == kResultOk, "setupProcessing failed");
    check (plugin.component().setActive (true) == kResultOk, "setActive failed");
    plugin.processor().setProcessing (true);

    inputBus.numChannels = 2;
    // The bus keeps the address of this pointer array, whose entries process() refills for each
    // block.
    inputBus.channelBuffers32 = inputChannels.data();
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = outputChannels.data();

    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numInputs = 1;
    data.numOutputs = 1;
    // These point into the session itself, so it must stay at one address while in use.
    data.inputs = &inputBus;
    data.outputs = &outputBus;
}

AudioSession::~AudioSession()
{
    // Stops in the reverse order of the constructor, leaving the instance free for another
    // session.
    plugin.processor().setProcessing (false);
    plugin.component().setActive (false);
}

tresult AudioSession::process (const StereoBuffer& input, StereoBuffer& output, Vst::IParameterChanges* changes)
{
    // The VST 3 structure has only non-const channel pointers, hence the cast; the input is meant
    // to be read only.
    inputChannels = { const_cast<float*> (input.left.data()), const_cast<float*> (input.right.data()) };
    outputChannels = { output.left.data(), output.right.data() };
    // The shorter buffer decides, so neither is overrun.
    data.numSamples = std::min (input.size(), output.size());
    data.inputParameterChanges = changes;
    return plugin.processor().process (data);
}

StereoBuffer AudioSession::processSignal (const StereoBuffer& input, int blockSize, Vst::IParameterChanges* changes)
{
    StereoBuffer output (input.size()), blockIn (blockSize), blockOut (blockSize);

    for (int start = 0; start < input.size(); start += blockSize)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488.
        // blockSize must be positive for the loop to advance, and no larger than the session's
        // maximum.
        const auto length = std::min (blockSize, input.size() - start);
        blockIn.left.assign (input.left.begin() + start, input.left.begin() + start + length);
        blockIn.right.assign (input.right.begin() + start, input.right.begin() + start + length);
        blockOut.left.resize ((std::size_t) length);
        blockOut.right.resize ((std::size_t) length);

        // The changes go with the first block only, or they would be applied again in each one.
        // Their sample offsets therefore count from the start of the signal.
        check (process (blockIn, blockOut, start == 0 ? changes : nullptr) == kResultOk, "process failed");

        std::copy (blockOut.left.begin(), blockOut.left.end(), output.left.begin() + start);
        std::copy (blockOut.right.begin(), blockOut.right.end(), output.right.begin() + start);
    }

    return output;
}

//==============================================================================
std::string toAscii (const Vst::TChar* text)
{
    std::string result;

    // The text must end in a zero. Each unit from 0x80 up becomes one question mark, so a
    // character stored as a surrogate pair gives two.
    for (; *text != 0; ++text)
        result += *text < 0x80 ? (char) *text : '?';

    return result;
}

std::u16string fromAscii (const std::string& text)
{
    // Widens char by char without decoding, so the text must be ASCII: with signed char, the byte
    // 0xE9 would become 0xFFE9.
    return std::u16string (text.begin(), text.end());
}

std::array<uint32, 4> wordsOf (const TUID id)
{
    // The reverse of identifierFromWords(): FUID undoes the platform's byte order, so the words
    // compare as they are written in source.
    const auto fuid = FUID::fromTUID (id);
    return { fuid.getLong1(), fuid.getLong2(), fuid.getLong3(), fuid.getLong4() };
}

std::array<char, 16> identifierFromWords (uint32 w0, uint32 w1, uint32 w2, uint32 w3)
{
    const TUID id = INLINE_UID (w0, w1, w2, w3);
    // A TUID is a plain array and cannot be returned by value, so its 16 bytes are copied into a
    // std::array.
    std::array<char, 16> bytes {};
    std::memcpy (bytes.data(), id, bytes.size());
    return bytes;
}

//==============================================================================
StereoBuffer noise (int numSamples, unsigned seed)
{
    // A fixed seed repeats the same signal on every run, so a failing test can be reproduced.
    std::minstd_rand random (seed);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    StereoBuffer signal (numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // Both channels draw in turn from one generator, so they differ and the signal has a side
        // part as well as a mid. Changing the order of the draws changes the signal for every
        // seed.
        signal.left[(std::size_t) i] = uniform (random);
        signal.right[(std::size_t) i] = uniform (random);
    }

    return signal;
}

} // namespace host
