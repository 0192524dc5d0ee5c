kg_add_test(NAME kg_engine_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AudioBusTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UnitModuleTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CrossPointTest.cpp
  LIBS kg_engine)
target_include_directories(kg_engine_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${CMAKE_CURRENT_LIST_DIR})
