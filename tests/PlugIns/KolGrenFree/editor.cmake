# The editor's building blocks: value texts, control set utilities, the
# bitmap store, the knob with its companion, the microphone control, the
# about view, the idle timer; renders against small golden PNGs.
kg_add_test(NAME kgf_editor_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EditorPartsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorRenderTest.cpp
  LIBS kgf_editor)
target_include_directories(kgf_editor_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
pkg_check_modules(KGF_EDITOR_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(kgf_editor_tests PRIVATE PkgConfig::KGF_EDITOR_TEST_CAIRO)
