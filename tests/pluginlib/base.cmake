# The host-library stand-ins.
kg_add_test(NAME hostlibs_tests
  SOURCES ${PROJECT_SOURCE_DIR}/tests/platform/hostlibs/HostLibsTest.cpp
  LIBS kg_hostlibs)

# The plug-in library's building blocks.
kg_add_test(NAME pluginlib_base_tests
  SOURCES
    LibraryErrorsTest.cpp
    DOACUnknownTest.cpp
    PascalStringsTest.cpp
    SmallHelpersTest.cpp
    DsiBindingsTest.cpp
    ControlsTest.cpp
    ChunksAndMetersTest.cpp
    KeyedListsTest.cpp
    CustomDataTest.cpp
    ModuleUtilitiesTest.cpp
  LIBS kg_pluginlib_base)
target_include_directories(pluginlib_base_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
