# The host-library stand-ins.
kg_add_test(NAME hostlibs_tests
  SOURCES ${PROJECT_SOURCE_DIR}/tests/platform/hostlibs/HostLibsTest.cpp
  LIBS kg_hostlibs)
