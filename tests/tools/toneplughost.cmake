# The command-line host of the plug-in library, as a program and as a class,
# against the test gain effect.
# A library that a host can open but that has no instance routines.
add_library(kg_test_minimal_plugin MODULE ${CMAKE_CURRENT_LIST_DIR}/MinimalPlugInLibrary.cpp)
target_include_directories(kg_test_minimal_plugin PRIVATE ${PROJECT_SOURCE_DIR}/pluginlib/base)

kg_add_test(NAME toneplug_host_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ToneplugHostTest.cpp
  LIBS kg_toneplughost ${CMAKE_DL_LIBS})
target_include_directories(toneplug_host_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_compile_definitions(toneplug_host_tests PRIVATE
  KG_TEST_EFFECT_PATH="$<TARGET_FILE:kg_testeffect>"
  KG_MINIMAL_LIBRARY_PATH="$<TARGET_FILE:kg_test_minimal_plugin>"
  KG_TONEPLUG_HOST="$<TARGET_FILE:toneplug-host>")
add_dependencies(toneplug_host_tests kg_testeffect kg_test_minimal_plugin toneplug-host)
