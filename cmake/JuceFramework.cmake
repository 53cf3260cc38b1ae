# What the build needs to know about the JUCE it uses, read from the framework itself so
# that an installed JUCE (find_package) and a source tree a parent project added give the
# same answers.

# The folder of a JUCE module's sources, from its module target.
function (bassmerge_juce_module_dir module out_var)
    get_target_property (modules_dir juce::${module} INTERFACE_JUCE_MODULE_PATH)
    set (${out_var} "${modules_dir}/${module}" PARENT_SCOPE)
endfunction ()

# The framework version, from the macros its code compiles with.
bassmerge_juce_module_dir (juce_core juce_core_dir)
set (juce_standard_header "${juce_core_dir}/system/juce_StandardHeader.h")
file (STRINGS "${juce_standard_header}" juce_version_lines
      REGEX "^#define JUCE_(MAJOR_VERSION|MINOR_VERSION|BUILDNUMBER) +[0-9]+")

foreach (part IN ITEMS MAJOR_VERSION MINOR_VERSION BUILDNUMBER)
    string (REGEX MATCH "JUCE_${part} +([0-9]+)" unused "${juce_version_lines}")

    if ("${CMAKE_MATCH_1}" STREQUAL "")
        message (FATAL_ERROR "No JUCE_${part} in ${juce_standard_header}")
    endif ()

    set (BASSMERGE_JUCE_${part} "${CMAKE_MATCH_1}")
endforeach ()

# The VST 3 SDK bundled with the framework, the one the module is built against; since
# JUCE 8.0.11 it lives in the headless audio-processors module.
unset (BASSMERGE_VST3_SDK_DIR)

foreach (module IN ITEMS juce_audio_processors_headless juce_audio_processors)
    if (TARGET juce::${module})
        bassmerge_juce_module_dir (${module} module_dir)

        if (EXISTS "${module_dir}/format_types/VST3_SDK/pluginterfaces")
            set (BASSMERGE_VST3_SDK_DIR "${module_dir}/format_types/VST3_SDK")
            break ()
        endif ()
    endif ()
endforeach ()

if (NOT BASSMERGE_VST3_SDK_DIR)
    message (FATAL_ERROR "No VST 3 SDK in the JUCE modules")
endif ()

message (STATUS "Bassmerge: JUCE ${BASSMERGE_JUCE_MAJOR_VERSION}.${BASSMERGE_JUCE_MINOR_VERSION}.${BASSMERGE_JUCE_BUILDNUMBER}, VST 3 SDK in ${BASSMERGE_VST3_SDK_DIR}")
