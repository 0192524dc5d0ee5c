# The library's view base, custom views, view registry, description parser
# and resource-less windows, drawing into offscreen ports.
pkg_check_modules(KG_VIEWS_TEST_DEPS REQUIRED IMPORTED_TARGET cairo)
kg_add_test(NAME pluginlib_views_tests
  SOURCES views/ViewTreeTest.cpp views/ViewDescriptionTest.cpp
  LIBS kg_pluginviews kg_pluginlib_base kg_hostlibs PkgConfig::KG_VIEWS_TEST_DEPS)
