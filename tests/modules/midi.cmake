# The MIDI device calls and backends, the MIDI interface module and the
# MIDI routes.
kg_add_test(NAME midi_platform_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/platform/midi/MidiCallsTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/midi/MidiJackBackendTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/midi/MidiAlsaBackendTest.cpp
  LIBS kg_midi)
target_include_directories(midi_platform_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
kg_add_test(NAME midi_module_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/midi/ControlRouteTableTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midi/MIDIInterfaceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midi/MIDIRoutesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midi/MIDILiveTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midi/MIDIProgramSeamTest.cpp
  LIBS kg_midi_module kg_engine_root)
target_include_directories(midi_module_tests PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/common ${PROJECT_SOURCE_DIR}/tests/hostframework ${PROJECT_SOURCE_DIR}/tests/engine)
# The routes under a backend thread, a program of its own so that the
# ThreadSanitizer pass builds only what it runs.
kg_add_test(NAME midi_route_concurrency_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/midi/MIDIRouteConcurrencyTest.cpp
  LIBS kg_midi_module kg_engine_root)
target_include_directories(midi_route_concurrency_tests PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/common ${PROJECT_SOURCE_DIR}/tests/hostframework ${PROJECT_SOURCE_DIR}/tests/engine)
