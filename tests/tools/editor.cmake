# toneplug-host editor in a real X11 window (skipped without a display).
pkg_check_modules(KG_TEST_EDITOR_CAIRO REQUIRED IMPORTED_TARGET cairo x11)
kg_add_test(NAME toneplug_host_editor_tests
  RESOURCE_LOCK x11display
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EditorCommandTest.cpp
  LIBS PkgConfig::KG_TEST_EDITOR_CAIRO
  TIMEOUT 120)
target_include_directories(toneplug_host_editor_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_compile_definitions(toneplug_host_editor_tests PRIVATE KG_TONEPLUG_HOST="$<TARGET_FILE:toneplug-host>")
add_dependencies(toneplug_host_editor_tests toneplug-host toneplug kg_tubedata kg_ir_files)
