kg_add_test(NAME kg_tubes_core_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SplineTableTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TubeDataFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TriodeEquationsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CZVNTriodeSimulationTest.cpp
  LIBS kg_tubes_core)
target_include_directories(kg_tubes_core_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
