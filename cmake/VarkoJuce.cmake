# Brings in JUCE from the unpacked Debian package tree that scripts/deps.sh
# fetches (VARKO_JUCE_DIR). Debian's own JUCEConfig.cmake hard-codes /usr and
# pulls in prebuilt helpers that need a newer libc, so only the module support
# and utility scripts are used here; JUCEUtils then builds the VST3 manifest
# helper from source.

if(NOT VARKO_JUCE_DIR)
    message(FATAL_ERROR "Set VARKO_JUCE_DIR to the folder scripts/deps.sh prints")
endif()

set(_varko_juce_cmake_dir "${VARKO_JUCE_DIR}/tree/usr/lib/x86_64-linux-gnu/cmake/JUCE-8.0.6")
set(_varko_juce_modules_dir "${VARKO_JUCE_DIR}/tree/usr/share/juce/modules")

if(NOT EXISTS "${_varko_juce_cmake_dir}/JUCEUtils.cmake")
    message(FATAL_ERROR "No JUCE 8.0.6 tree in ${VARKO_JUCE_DIR}; run scripts/deps.sh")
endif()

if(NOT TARGET juce::juceaide)
    add_executable(juce::juceaide IMPORTED GLOBAL)
    set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION "${VARKO_JUCE_DIR}/juceaide")
endif()

set(JUCE_MODULES_DIR "${_varko_juce_modules_dir}" CACHE INTERNAL "The path to JUCE modules")

include("${_varko_juce_cmake_dir}/JUCEModuleSupport.cmake")
include("${_varko_juce_cmake_dir}/JUCEUtils.cmake")

# The modules the project uses; every target that compiles JUCE links this same
# set, so the headers our static library sees match the compiled modules.
set(VARKO_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_gui_extra juce_audio_basics juce_audio_formats juce_audio_processors
    juce_dsp)

foreach(_module IN LISTS VARKO_JUCE_MODULES ITEMS juce_audio_plugin_client)
    juce_add_module("${_varko_juce_modules_dir}/${_module}" ALIAS_NAMESPACE juce)
endforeach()

# JUCE settings shared by every target that compiles or includes JUCE.
add_library(varko_juce_settings INTERFACE)
target_compile_definitions(varko_juce_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# Headers and module flags only: for our own static library, which must not
# compile JUCE's sources (each final target compiles them once).
add_library(varko_juce_headers INTERFACE)
target_include_directories(varko_juce_headers SYSTEM INTERFACE "${_varko_juce_modules_dir}")
target_link_libraries(varko_juce_headers INTERFACE varko_juce_settings)
target_compile_features(varko_juce_headers INTERFACE cxx_std_17)
_juce_get_debug_config_genex(_varko_debug_config)
target_compile_definitions(varko_juce_headers INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    LINUX=1
    $<IF:${_varko_debug_config},DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)
foreach(_module IN LISTS VARKO_JUCE_MODULES)
    target_compile_definitions(varko_juce_headers INTERFACE JUCE_MODULE_AVAILABLE_${_module}=1)
endforeach()

# Linux libraries that JUCE's modules need. Debian strips the bundled codecs,
# so the audio-format module links the system ones.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VARKO_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg libpng libjpeg)

function(varko_silence_juce_warnings target)
    # g++ 12 reports false dangling-pointer warnings inside JUCE's listener list.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-dangling-pointer)
    endif()
endfunction()

# A static library with JUCE's modules compiled once, for the tests, tools and
# benchmarks. It can also host VST3 and LV2 plug-ins.
add_library(varko_juce STATIC)
set_target_properties(varko_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(varko_juce
    PRIVATE
        ${VARKO_JUCE_MODULES}
    PUBLIC
        varko_juce_headers
        juce::juce_recommended_config_flags
        PkgConfig::VARKO_CODECS)
target_compile_definitions(varko_juce
    PUBLIC
        JUCE_STANDALONE_APPLICATION=1
    PRIVATE
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1)
# Hosting headers are usable by whoever links the library.
target_compile_definitions(varko_juce INTERFACE JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
varko_silence_juce_warnings(varko_juce)
