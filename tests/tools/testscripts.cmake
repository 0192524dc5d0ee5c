# The scripts that run the suite: the phase table, the test report, the
# JACK server table's cleaner.
kg_add_test(NAME kg_test_script_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestScriptsTest.cpp)
target_include_directories(kg_test_script_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_compile_definitions(kg_test_script_tests PRIVATE KG_SOURCE_TREE="${PROJECT_SOURCE_DIR}")
