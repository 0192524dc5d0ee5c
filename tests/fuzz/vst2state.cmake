# A VST 2 state file restored into an effect that lives in the fuzzer.
if(KG_BUILD_TONEHOST)
  kg_add_fuzzer(NAME vst2state_fuzzer SOURCES Vst2StateFuzz.cpp LIBS kg_engine_vst2
    COVER kg_engine_vst2 kg_engine kg_hostframework
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/engine/vst2 ${PROJECT_SOURCE_DIR}/tests/hostframework)
endif()
