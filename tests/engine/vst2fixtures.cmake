# VST 2 plug-ins of our own for the hosting tests, built into
# <build>/tests/vst2: a DPF gain (parameters, programs, state; DPF exports
# only "main" on Linux) and small libraries written on our interface header
# (only "VSTPluginMain"; crashing, hanging and malformed ones).
set(DPF_ROOT_DIR /usr/share/dpf)
set(KG_VST2_FIXTURE_DIR ${CMAKE_BINARY_DIR}/tests/vst2)
set(KG_VST2_FIXTURE_SRC ${PROJECT_SOURCE_DIR}/tests/fixtures/vst2)
# DPF's sources are written to be compiled each on its own, never batched
# into one unit (CMAKE_UNITY_BUILD).
set(kg_unity_build ${CMAKE_UNITY_BUILD})
set(CMAKE_UNITY_BUILD OFF)
if(NOT COMMAND dpf_add_plugin)
  include(${DPF_ROOT_DIR}/cmake/DPF-plugin.cmake)
endif()

dpf_add_plugin(kg_vst2_testgain
  TARGETS vst2
  FILES_DSP ${KG_VST2_FIXTURE_SRC}/gain/TestGainPlugin.cpp)
target_include_directories(kg_vst2_testgain PUBLIC ${KG_VST2_FIXTURE_SRC}/gain)
target_compile_options(kg_vst2_testgain PUBLIC -w ${KG_HOSTED_PLUGIN_OPTIONS})
set_target_properties(kg_vst2_testgain-vst2 PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${KG_VST2_FIXTURE_DIR}
  OUTPUT_NAME KGTestGain)

# A delay by exactly its reported latency, and a filter that keeps a NaN in
# its state and can put out NaN and infinities: for the offline tests; a
# pass-through that ends its host's process when the environment asks it to.
foreach(kind Latency Poison Exit)
  string(TOLOWER ${kind} lower)
  dpf_add_plugin(kg_vst2_test${lower}
    TARGETS vst2
    FILES_DSP ${KG_VST2_FIXTURE_SRC}/${lower}/Test${kind}Plugin.cpp)
  target_include_directories(kg_vst2_test${lower} PUBLIC ${KG_VST2_FIXTURE_SRC}/${lower})
  target_compile_options(kg_vst2_test${lower} PUBLIC -w ${KG_HOSTED_PLUGIN_OPTIONS})
  set_target_properties(kg_vst2_test${lower}-vst2 PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${KG_VST2_FIXTURE_DIR}
    OUTPUT_NAME KGTest${kind})
endforeach()

set(KG_VST2_RAW_FIXTURES PASS CRASH HANG BAD_MAGIC NO_REPLACING NO_NAME)
foreach(kind IN LISTS KG_VST2_RAW_FIXTURES)
  string(TOLOWER ${kind} lower)
  add_library(kg_vst2_raw_${lower} MODULE ${KG_VST2_FIXTURE_SRC}/RawFixture.cpp)
  target_compile_definitions(kg_vst2_raw_${lower} PRIVATE KG_FIXTURE_${kind})
  target_include_directories(kg_vst2_raw_${lower} PRIVATE ${PROJECT_SOURCE_DIR}/platform/vst/include
                                                          ${PROJECT_SOURCE_DIR}/platform/include)
  set_target_properties(kg_vst2_raw_${lower} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${KG_VST2_FIXTURE_DIR}
    OUTPUT_NAME KGRaw_${lower}
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden)
endforeach()

add_custom_target(kg_vst2_fixtures)
add_dependencies(kg_vst2_fixtures kg_vst2_testgain-vst2 kg_vst2_testlatency-vst2 kg_vst2_testpoison-vst2
                 kg_vst2_testexit-vst2)
foreach(kind IN LISTS KG_VST2_RAW_FIXTURES)
  string(TOLOWER ${kind} lower)
  add_dependencies(kg_vst2_fixtures kg_vst2_raw_${lower})
endforeach()

set(CMAKE_UNITY_BUILD ${kg_unity_build})
