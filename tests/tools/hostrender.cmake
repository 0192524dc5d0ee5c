# toneplug-host render and demo run as a user runs them, against the build's
# libtoneplug.so and its data files.
pkg_check_modules(KG_HOSTRENDER_TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
kg_add_test(NAME toneplug_host_render_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HostRenderCommandTest.cpp
  LIBS PkgConfig::KG_HOSTRENDER_TEST_SNDFILE)
target_include_directories(toneplug_host_render_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_compile_definitions(toneplug_host_render_tests PRIVATE KG_TONEPLUG_HOST="$<TARGET_FILE:toneplug-host>")
add_dependencies(toneplug_host_render_tests toneplug-host toneplug kg_tubedata kg_ir_files)
