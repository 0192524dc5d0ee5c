# Sound files and the offline processor, with the audio module held during a
# run; tonehost-cli render against Debian's plug-ins.
kg_add_test(NAME offline_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/offline/SndFileEngineTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/offline/OfflineProcessorTest.cpp
  LIBS kg_offline)
target_include_directories(offline_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${CMAKE_CURRENT_LIST_DIR}
  ${PROJECT_SOURCE_DIR}/tests/hostframework ${PROJECT_SOURCE_DIR}/tests/platform/asio ${PROJECT_SOURCE_DIR}/tests/engine)

kg_add_test(NAME offline_render_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/offline/RenderCommandTest.cpp)
target_include_directories(offline_render_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(offline_render_tests PRIVATE KG_TONEHOST_CLI="$<TARGET_FILE:tonehost-cli>")
add_dependencies(offline_render_tests tonehost-cli)
pkg_check_modules(KG_OFFLINE_TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_link_libraries(offline_render_tests PRIVATE PkgConfig::KG_OFFLINE_TEST_SNDFILE)
