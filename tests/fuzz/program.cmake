# tonehost's readers (built with tonehost only). A program file opened into
# the running engine and played.
if(KG_BUILD_TONEHOST)
  kg_add_fuzzer(NAME program_fuzzer SOURCES ProgramFileFuzz.cpp LIBS kg_program
    COVER kg_program kg_engine kg_hostframework
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/engine)
endif()
