# The editor in process: display texts, edits framed by touch and release,
# the preset menus against the preset file, the window path (on X11 when a
# display is there).
pkg_check_modules(KGF_WINDOW_TEST_X11 REQUIRED IMPORTED_TARGET x11)
kg_add_test(NAME kgf_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EditorTest.cpp
          ${PROJECT_SOURCE_DIR}/PlugIns/KolGrenFree/RTAS/ToneplugEntry.cpp
  LIBS kgf_effect PkgConfig::KGF_WINDOW_TEST_X11)
target_include_directories(kgf_window_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
add_dependencies(kgf_window_tests kg_tubedata kg_ir_files)
