# A small effect built on the core, as a plug-in library that the tests and
# toneplug-host load.
kg_add_plugin_library(NAME kg_testeffect
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/testeffect/TestEffect.cpp)

kg_add_test(NAME pluginlib_core_tests
  SOURCES PluginLibraryTest.cpp
  LIBS ${CMAKE_DL_LIBS} kg_platform)
target_include_directories(pluginlib_core_tests PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/common ${PROJECT_SOURCE_DIR}/pluginlib)
target_compile_definitions(pluginlib_core_tests PRIVATE
  KG_TEST_EFFECT_PATH="$<TARGET_FILE:kg_testeffect>")
add_dependencies(pluginlib_core_tests kg_testeffect)

# The plug-in library exports its four entry points and nothing else.
add_test(NAME pluginlib_exports_only_entry_points
  COMMAND ${CMAKE_COMMAND} -DLIB=$<TARGET_FILE:kg_testeffect>
          -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckExports.script)

# The host's plug-in model of the render bridge and the host request blocks,
# without a library.
kg_add_test(NAME pluginlib_bridge_tests
  SOURCES RenderBridgeTest.cpp HostRequestsTest.cpp
  LIBS kg_pluginlib)
