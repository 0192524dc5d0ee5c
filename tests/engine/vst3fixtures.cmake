# VST 3 plug-ins of our own for the hosting tests, built as bundles into
# <build>/tests/vst3: the DPF test gain as a single-class plug-in
# (KGTestGain.vst3) and with a separate controller and a cairo editor
# (KGTestGainSplit.vst3), plus small modules written on our interface header
# (ModuleEntry failing, no audio class).
set(DPF_ROOT_DIR /usr/share/dpf)
set(KG_VST3_FIXTURE_DIR ${CMAKE_BINARY_DIR}/tests/vst3)
set(KG_VST3_FIXTURE_SRC ${PROJECT_SOURCE_DIR}/tests/fixtures/vst3)
# DPF's sources are written to be compiled each on its own, never batched
# into one unit (CMAKE_UNITY_BUILD).
set(kg_unity_build ${CMAKE_UNITY_BUILD})
set(CMAKE_UNITY_BUILD OFF)
if(NOT COMMAND dpf_add_plugin)
  include(${DPF_ROOT_DIR}/cmake/DPF-plugin.cmake)
endif()

function(kg_vst3_bundle target name)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${KG_VST3_FIXTURE_DIR}/${name}.vst3/Contents/x86_64-linux
    OUTPUT_NAME ${name}
    PREFIX "")
endfunction()

dpf_add_plugin(kg_vst3_testgain
  TARGETS vst3
  FILES_DSP ${PROJECT_SOURCE_DIR}/tests/fixtures/vst2/gain/TestGainPlugin.cpp)
target_include_directories(kg_vst3_testgain PUBLIC ${KG_VST3_FIXTURE_SRC}/single)
target_compile_options(kg_vst3_testgain PUBLIC -w ${KG_HOSTED_PLUGIN_OPTIONS})
kg_vst3_bundle(kg_vst3_testgain-vst3 KGTestGain)

dpf_add_plugin(kg_vst3_testgainsplit
  TARGETS vst3
  UI_TYPE cairo
  FILES_DSP ${PROJECT_SOURCE_DIR}/tests/fixtures/vst2/gain/TestGainPlugin.cpp
  FILES_UI ${KG_VST3_FIXTURE_SRC}/split/TestGainUI.cpp)
target_include_directories(kg_vst3_testgainsplit PUBLIC ${KG_VST3_FIXTURE_SRC}/split)
target_compile_options(kg_vst3_testgainsplit PUBLIC -w ${KG_HOSTED_PLUGIN_OPTIONS})
kg_vst3_bundle(kg_vst3_testgainsplit-vst3 KGTestGainSplit)
# DPF's drawing library, which its editor brings, is built from DPF's sources
# as they are, like the plug-ins above: its warnings are not ours.
target_compile_options(dgl-cairo PRIVATE -w)

# The delay by its own latency, which a VST 3 reports through its processor.
dpf_add_plugin(kg_vst3_testlatency
  TARGETS vst3
  FILES_DSP ${PROJECT_SOURCE_DIR}/tests/fixtures/vst2/latency/TestLatencyPlugin.cpp)
target_include_directories(kg_vst3_testlatency PUBLIC ${PROJECT_SOURCE_DIR}/tests/fixtures/vst2/latency)
target_compile_options(kg_vst3_testlatency PUBLIC -w ${KG_HOSTED_PLUGIN_OPTIONS})
kg_vst3_bundle(kg_vst3_testlatency-vst3 KGTestLatency)

add_custom_target(kg_vst3_fixtures)
add_dependencies(kg_vst3_fixtures kg_vst3_testgain-vst3 kg_vst3_testgainsplit-vst3 kg_vst3_testlatency-vst3)

foreach(kind ENTRY_FAILS NO_AUDIO_CLASS)
  string(TOLOWER ${kind} lower)
  add_library(kg_vst3_raw_${lower} MODULE ${KG_VST3_FIXTURE_SRC}/RawFixture.cpp)
  target_compile_definitions(kg_vst3_raw_${lower} PRIVATE KG_FIXTURE_${kind})
  target_include_directories(kg_vst3_raw_${lower} PRIVATE ${PROJECT_SOURCE_DIR}/platform/vst/include)
  set_target_properties(kg_vst3_raw_${lower} PROPERTIES CXX_VISIBILITY_PRESET hidden)
  kg_vst3_bundle(kg_vst3_raw_${lower} KGRaw_${lower})
  add_dependencies(kg_vst3_fixtures kg_vst3_raw_${lower})
endforeach()

# A single-class plug-in on our interface header whose parameter ids are not
# their positions, with a mono input and a stereo output (KGIds.vst3).
add_library(kg_vst3_ids MODULE ${KG_VST3_FIXTURE_SRC}/IdsFixture.cpp)
target_include_directories(kg_vst3_ids PRIVATE ${PROJECT_SOURCE_DIR}/platform/vst/include)
set_target_properties(kg_vst3_ids PROPERTIES CXX_VISIBILITY_PRESET hidden)
kg_vst3_bundle(kg_vst3_ids KGIds)
add_dependencies(kg_vst3_fixtures kg_vst3_ids)

# A second plug-in, unlike the test gain in id and parameters, as VST 2
# (<build>/tests/vst2/KGTestTone.so) and as VST 3 (KGTestTone.vst3, with a
# hidden program parameter and a read-only meter).
dpf_add_plugin(kg_testtone
  TARGETS vst2 vst3
  FILES_DSP ${PROJECT_SOURCE_DIR}/tests/fixtures/tone/TestTonePlugin.cpp)
target_include_directories(kg_testtone PUBLIC ${PROJECT_SOURCE_DIR}/tests/fixtures/tone)
target_compile_options(kg_testtone PUBLIC -w ${KG_HOSTED_PLUGIN_OPTIONS})
set_target_properties(kg_testtone-vst2 PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/vst2
  OUTPUT_NAME KGTestTone)
kg_vst3_bundle(kg_testtone-vst3 KGTestTone)
add_dependencies(kg_vst3_fixtures kg_testtone-vst2 kg_testtone-vst3)

set(CMAKE_UNITY_BUILD ${kg_unity_build})
