# The program bank file through the program manager.
if(KG_BUILD_TONEHOST)
  kg_add_fuzzer(NAME programbank_fuzzer SOURCES ProgramBankFuzz.cpp LIBS kg_engine_root
    COVER kg_engine_root kg_hostframework)
endif()
