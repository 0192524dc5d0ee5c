# The library core linked straight into a test that supplies its own effect
# group: open and close failures, the entry table's lock bracket and result
# codes, process closing and the render bridge's bounds.
kg_add_test(NAME pluginlib_entry_tests
  SOURCES EntryAndGroupTest.cpp
  LIBS kg_pluginlib)
target_include_directories(pluginlib_entry_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)

# A process on its own: the rendered flag shared with the render callback
# (run under ThreadSanitizer too) and the answers of its text entry.
kg_add_test(NAME pluginlib_process_tests
  SOURCES ProcessFlagsTest.cpp
  LIBS kg_pluginlib)
