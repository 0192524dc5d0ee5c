# A sound file rendered by the offline processor through a program of cross
# points.
if(KG_BUILD_TONEHOST)
  kg_add_fuzzer(NAME soundfile_fuzzer SOURCES SoundFileFuzz.cpp LIBS kg_offline
    COVER kg_offline kg_soundfile kg_program kg_engine
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/engine)
endif()
