# The plug-in description objects and the library's small helpers.
kg_add_test(NAME pluginlib_descriptions_tests
  SOURCES DescriptionsTest.cpp
  LIBS kg_pluginlib)
