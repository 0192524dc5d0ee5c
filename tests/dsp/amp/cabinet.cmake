kg_add_test(NAME kg_cabinet_tests
  SOURCES CabinetTest.cpp
  LIBS kg_cabinet)
target_include_directories(kg_cabinet_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
# One test runs the cabinet on the generated impulse-response files.
add_dependencies(kg_cabinet_tests kg_ir_files)
