# Phase inverter, push-pull stage, power amplifier and stage library. The
# tests load the tube data files the build wrote (kg_tubedata) wherever they
# do not test the build itself.
kg_add_test(NAME kg_tubes_stages_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PhaseInverterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PushPullStageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TubePowerAmpsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TubeStageLibraryTest.cpp
  LIBS kg_tubes)
target_include_directories(kg_tubes_stages_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_compile_definitions(kg_tubes_stages_test PRIVATE KG_TEST_DAT_DIR="${KG_DAT_DIR}")
if(TARGET kg_tubedata)
  add_dependencies(kg_tubes_stages_test kg_tubedata)
endif()
