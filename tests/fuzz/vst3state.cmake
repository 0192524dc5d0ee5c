# A VST 3 state file restored into our DPF-built test gain (a bundle of the
# test fixtures, loaded once).
if(KG_BUILD_TONEHOST)
  kg_add_fuzzer(NAME vst3state_fuzzer SOURCES Vst3StateFuzz.cpp LIBS kg_engine_vst2 kg_engine_vst3
    COVER kg_engine_vst3 kg_engine kg_hostframework
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/engine/vst2 ${PROJECT_SOURCE_DIR}/tests/hostframework)
  if(KG_FUZZ)
    target_compile_definitions(vst3state_fuzzer PRIVATE KG_VST3_FIXTURES="${CMAKE_BINARY_DIR}/tests/vst3")
    add_dependencies(vst3state_fuzzer kg_vst3_fixtures)
  endif()
endif()
