# Sound files and the offline processor, with the audio module held during a
# run; tonehost-cli render against Debian's plug-ins, and what process and render
# write through plug-ins of our own.
kg_add_test(NAME offline_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/offline/SndFileEngineTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/offline/OfflineProcessorTest.cpp
  LIBS kg_offline)
target_include_directories(offline_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${CMAKE_CURRENT_LIST_DIR}
  ${PROJECT_SOURCE_DIR}/tests/hostframework ${PROJECT_SOURCE_DIR}/tests/platform/asio ${PROJECT_SOURCE_DIR}/tests/engine)

kg_add_test(NAME offline_render_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/offline/RenderCommandTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/offline/OfflineOutputTest.cpp
  COMPILE_ALONE ${CMAKE_CURRENT_LIST_DIR}/offline/OfflineOutputTest.cpp)
target_include_directories(offline_render_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(offline_render_tests PRIVATE KG_TONEHOST_CLI="$<TARGET_FILE:tonehost-cli>"
  KG_VST2_FIXTURES="${CMAKE_BINARY_DIR}/tests/vst2" KG_VST3_FIXTURES="${CMAKE_BINARY_DIR}/tests/vst3")
add_dependencies(offline_render_tests tonehost-cli kg_vst2_fixtures kg_vst3_fixtures)
pkg_check_modules(KG_OFFLINE_TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_link_libraries(offline_render_tests PRIVATE PkgConfig::KG_OFFLINE_TEST_SNDFILE)
