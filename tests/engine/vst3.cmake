# VST 3 hosting: the host-side objects, the wrapper against our DPF-built
# bundles and failing modules, values handed between threads, the editor
# under X11.
kg_add_test(NAME vst3_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/vst3/Vst3HostObjectsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vst3/Vst3PlugInTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vst3/Vst3CliTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vst3/StoredValuesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vst3/SameNameTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vst3/ScanCacheTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vst3/Vst3FixtureIdsTest.cpp
  LIBS kg_engine_vst2 kg_engine_vst3 X11 ${CMAKE_DL_LIBS}
  COMPILE_ALONE ${CMAKE_CURRENT_LIST_DIR}/vst3/Vst3PlugInTest.cpp ${CMAKE_CURRENT_LIST_DIR}/vst3/Vst3FixtureIdsTest.cpp)
target_include_directories(vst3_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${PROJECT_SOURCE_DIR}/tests/hostframework
                                              ${CMAKE_CURRENT_LIST_DIR}/vst2)
target_compile_definitions(vst3_tests PRIVATE KG_VST3_FIXTURES="${CMAKE_BINARY_DIR}/tests/vst3"
                                              KG_VST2_FIXTURES="${CMAKE_BINARY_DIR}/tests/vst2"
                                              KG_TONEHOST_CLI="$<TARGET_FILE:tonehost-cli>"
                                              KG_TONEHOST_SCAN="$<TARGET_FILE:tonehost-scan>")
add_dependencies(vst3_tests kg_vst3_fixtures kg_vst2_fixtures tonehost-cli tonehost-scan)

# Debian's ZaM VST 3 editor on the X display (skipped without the package or
# a display): read back from the screen, so it holds the display's lock.
kg_add_test(NAME vst3_editor_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vst3/ZamEditorTest.cpp
  LIBS kg_engine_vst2 kg_engine_vst3 X11 ${CMAKE_DL_LIBS}
  TIMEOUT 120
  RESOURCE_LOCK x11display)
target_include_directories(vst3_editor_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common
                                                     ${PROJECT_SOURCE_DIR}/tests/hostframework
                                                     ${CMAKE_CURRENT_LIST_DIR}/vst2)

# Parameter records against a real VST 3 plug-in's audio thread, a program of
# its own so that the ThreadSanitizer pass builds only what it runs.
kg_add_test(NAME vst3_concurrency_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vst3/Vst3ConcurrencyTest.cpp
  LIBS kg_engine_vst2 kg_engine_vst3 ${CMAKE_DL_LIBS})
target_include_directories(vst3_concurrency_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common
                                                          ${PROJECT_SOURCE_DIR}/tests/hostframework ${CMAKE_CURRENT_LIST_DIR}/vst2)
target_compile_definitions(vst3_concurrency_tests PRIVATE KG_VST3_FIXTURES="${CMAKE_BINARY_DIR}/tests/vst3")
add_dependencies(vst3_concurrency_tests kg_vst3_fixtures)
