# The DSP engine objects against the simulated card layer.
kg_add_test(NAME pluginlib_dspcards_tests
  SOURCES views/DspCardsTest.cpp views/ConnectionWalksTest.cpp
  LIBS kg_pluginviews kg_pluginlib_base kg_hostlibs)
# The DSP process group's hooks for the engine objects.
kg_add_test(NAME pluginlib_dspgroup_tests
  SOURCES views/DspGroupHooksTest.cpp views/DspProcessPlacementTest.cpp
          views/DspManagerTest.cpp
  LIBS kg_pluginlib)
target_include_directories(pluginlib_dspgroup_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
