# The library's views: the view base, custom views, view registry,
# description parser and resource-less windows; the control views and
# editors, the item-list, text, picture and icon views and the picture cache,
# drawing into offscreen ports.
pkg_check_modules(KG_VIEWS_TEST_DEPS REQUIRED IMPORTED_TARGET cairo)
kg_add_test(NAME pluginlib_views_tests
  SOURCES views/ViewTreeTest.cpp views/ViewDescriptionTest.cpp
  LIBS kg_pluginviews kg_pluginlib_base kg_hostlibs PkgConfig::KG_VIEWS_TEST_DEPS)
kg_add_test(NAME pluginlib_view_resources_tests
  SOURCES views/EditorGeometryTest.cpp views/PictureCacheTest.cpp views/ItemListTest.cpp
          views/ResourceViewsTest.cpp
  LIBS kg_pluginviews kg_pluginlib_base kg_hostlibs PkgConfig::KG_VIEWS_TEST_DEPS)
kg_add_test(NAME pluginlib_editors_tests
  SOURCES views/ControlEditorsTest.cpp views/LibraryResourceFileTest.cpp
  LIBS kg_pluginlib kg_pluginviews kg_pluginlib_base kg_hostlibs)
