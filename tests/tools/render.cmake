# The render command run as a user runs it.
pkg_check_modules(KG_RENDER_TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
kg_add_test(NAME kg_render_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RenderToolTest.cpp
  LIBS PkgConfig::KG_RENDER_TEST_SNDFILE)
target_include_directories(kg_render_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
add_dependencies(kg_render_tests kg-render)
