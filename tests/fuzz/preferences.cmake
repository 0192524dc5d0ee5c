# "Preferences.plist" through the preferences module at start-up.
if(KG_BUILD_TONEHOST)
  kg_add_fuzzer(NAME preferences_fuzzer SOURCES PreferencesFuzz.cpp LIBS kg_engine_root
    COVER kg_engine_root kg_hostframework)
endif()
