kg_add_test(NAME kgf_presets_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PresetDocumentTest.cpp
  LIBS kgf_presets)
target_include_directories(kgf_presets_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
