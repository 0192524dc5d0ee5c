# The host's run loop handed to the library through the host callback.
kg_add_test(NAME pluginlib_runloop_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HostRunLoopHandOverTest.cpp
  LIBS kg_pluginlib)
target_include_directories(pluginlib_runloop_tests PRIVATE ${PROJECT_SOURCE_DIR}/pluginlib)
