kg_add_test(NAME kg_program_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ProgramGraphTest.cpp
  LIBS kg_program)
target_include_directories(kg_program_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common
  ${PROJECT_SOURCE_DIR}/tests/engine ${CMAKE_CURRENT_LIST_DIR})
