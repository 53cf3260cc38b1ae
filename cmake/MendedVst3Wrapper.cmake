# The framework's VST 3 wrapper reads its private block at the end of a saved state with
# unchecked arithmetic: the 64-bit size in front of the marker comes from the host's bytes
# and is subtracted from the state's size as it stands, and the block itself goes to a
# general-purpose tree reader. A project file is hostile input, so the module compiles the
# wrapper from a copy of the framework's own source with both places mended. The copy is
# made at configure time from the JUCE the build uses, and the configure step stops if the
# text to mend is not there (a JUCE version whose wrapper reads differently needs a look).

# The wrapper's private-block strip in setStateInformation, as JUCE 7.0.5 and 8 write it.
set (bassmerge_wrapper_strip_original [==[
        if ((size_t) size >= jucePrivDataIdentifierSize + sizeof (int64))
        {
            auto buffer = static_cast<const char*> (data);

            String magic (CharPointer_UTF8 (buffer + size - jucePrivDataIdentifierSize),
                          CharPointer_UTF8 (buffer + size));

            if (magic == kJucePrivateDataIdentifier)
            {
                // found a JUCE private data section
                uint64 privateDataSize;

                std::memcpy (&privateDataSize,
                             buffer + ((size_t) size - jucePrivDataIdentifierSize - sizeof (uint64)),
                             sizeof (uint64));

                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                if (privateDataSize > 0)
                    setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                size -= sizeof (uint64);
            }
        }
]==])

# The block as written: 8 zero bytes, the data, its size as 64 bits, the marker. It is only
# taken as a block when its size field fits the bytes given; otherwise every byte goes to the
# processor as it came. The marker is compared as bytes, never turned into a String.
set (bassmerge_wrapper_strip_mended [==[
        const auto sizeFieldBytes = sizeof (uint64);
        const auto privateBlockOverhead = sizeFieldBytes + sizeFieldBytes + jucePrivDataIdentifierSize;

        if (size >= privateBlockOverhead)
        {
            auto buffer = static_cast<const char*> (data);
            const auto markerStart = (size_t) size - jucePrivDataIdentifierSize;

            if (std::memcmp (buffer + markerStart, kJucePrivateDataIdentifier, jucePrivDataIdentifierSize) == 0)
            {
                uint64 privateDataSize;
                std::memcpy (&privateDataSize, buffer + markerStart - sizeFieldBytes, sizeFieldBytes);
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                if (privateDataSize <= size - privateBlockOverhead)
                {
                    const auto privateDataStart = markerStart - sizeFieldBytes - (size_t) privateDataSize;

                    if (privateDataSize > 0)
                        setJucePrivateStateInformation (buffer + privateDataStart, static_cast<int> (privateDataSize));

                    size = privateDataStart - sizeFieldBytes;
                }
            }
        }
]==])

# The private block's reading: a general tree reader, not safe on arbitrary bytes.
set (bassmerge_wrapper_private_read_original [==[
                auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));
                setBypassed (static_cast<bool> (privateData.getProperty ("Bypass", var (false))));
]==])

# The block carries only the bypass state, so it is compared with the two blocks the wrapper
# writes; any other content leaves the bypass as it is.
set (bassmerge_wrapper_private_read_mended [==[
                const auto isBlockWrittenFor = [data, sizeInBytes] (bool bypassed)
                {
                    MemoryOutputStream block;
                    ValueTree privateData (kJucePrivateDataIdentifier);
                    privateData.setProperty ("Bypass", var (bypassed), nullptr);
                    privateData.writeToStream (block);
                    return (size_t) sizeInBytes == block.getDataSize()
                           && std::memcmp (data, block.getData(), block.getDataSize()) == 0;
                };

                const auto bypassed = isBlockWrittenFor (true);

                if (bypassed || isBlockWrittenFor (false))
                    setBypassed (bypassed);
]==])

# Replaces one passage of text, or stops the configure step naming what was not found.
function (bassmerge_mend_text text_var original mended what file)
    string (FIND "${${text_var}}" "${original}" position)

    if (position EQUAL -1)
        message (FATAL_ERROR "Cannot mend the framework's VST 3 wrapper: ${what} not found in ${file}")
    endif ()

    string (REPLACE "${original}" "${mended}" result "${${text_var}}")
    set (${text_var} "${result}" PARENT_SCOPE)
endfunction ()

# Writes the mended copy of a wrapper source file, leaving an identical copy untouched so
# that reconfiguring does not rebuild it.
function (bassmerge_write_mended_wrapper original copy)
    file (READ "${original}" text)
    string (REPLACE "\r\n" "\n" text "${text}")

    bassmerge_mend_text (text "${bassmerge_wrapper_strip_original}" "${bassmerge_wrapper_strip_mended}"
                         "the private-block strip in setStateInformation" "${original}")
    bassmerge_mend_text (text "${bassmerge_wrapper_private_read_original}" "${bassmerge_wrapper_private_read_mended}"
                         "the private-block reading in setJucePrivateStateInformation" "${original}")

    file (WRITE "${copy}.new" "${text}")
    file (COPY_FILE "${copy}.new" "${copy}" ONLY_IF_DIFFERENT)
    file (REMOVE "${copy}.new")
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
endfunction ()

# Makes <plugin>_VST3 compile a mended copy of the framework's VST 3 wrapper in place of the
# original. The wrapper target's sources are the client module's entry files; the wrapper
# is the one of them that holds the passage, directly (JUCE 8) or in a file it includes by
# a relative path (JUCE 7). The copy keeps the original's place relative to the entry file,
# and the originals' folders are searched for the relative #includes the copies make.
function (bassmerge_use_mended_vst3_wrapper plugin_target)
    set (wrapper_target ${plugin_target}_VST3)
    set (mended_root "${CMAKE_CURRENT_BINARY_DIR}/mended_vst3_wrapper")
    get_target_property (entry_files juce::juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list (FILTER entry_files INCLUDE REGEX "_VST3\\.cpp$")

    foreach (entry IN LISTS entry_files)
        get_filename_component (entry_dir "${entry}" DIRECTORY)
        get_filename_component (entry_name "${entry}" NAME)
        file (READ "${entry}" entry_text)

        if (entry_text MATCHES "JUCEPrivateData")
            bassmerge_write_mended_wrapper ("${entry}" "${mended_root}/${entry_name}")
        elseif (entry_text MATCHES "#include \"([^\"]+\\.cpp)\"")
            set (included "${CMAKE_MATCH_1}")
            get_filename_component (included_dir "${entry_dir}/${included}" DIRECTORY)
            bassmerge_write_mended_wrapper ("${entry_dir}/${included}" "${mended_root}/${included}")
            file (COPY_FILE "${entry}" "${mended_root}/${entry_name}" ONLY_IF_DIFFERENT)
            target_include_directories (${wrapper_target} BEFORE PRIVATE "${included_dir}")
        else ()
            message (FATAL_ERROR "Cannot mend the framework's VST 3 wrapper: no private-block code in ${entry}")
        endif ()

        target_include_directories (${wrapper_target} BEFORE PRIVATE "${entry_dir}")
        set_source_files_properties ("${entry}" PROPERTIES HEADER_FILE_ONLY TRUE)
        target_sources (${wrapper_target} PRIVATE "${mended_root}/${entry_name}")
    endforeach ()

    if (NOT entry_files)
        message (FATAL_ERROR "Cannot mend the framework's VST 3 wrapper: juce::juce_audio_plugin_client_VST3 lists no VST 3 entry file")
    endif ()
endfunction ()
