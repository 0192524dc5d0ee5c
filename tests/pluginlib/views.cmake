# The library's views and control editors.
pkg_check_modules(KG_TEST_VIEWS_CAIRO REQUIRED IMPORTED_TARGET cairo)
kg_add_test(NAME pluginlib_views_tests
  SOURCES views/EditorGeometryTest.cpp views/PictureCacheTest.cpp views/ItemListTest.cpp
          views/ResourceViewsTest.cpp
  LIBS kg_pluginviews kg_pluginlib_base kg_hostlibs PkgConfig::KG_TEST_VIEWS_CAIRO)
kg_add_test(NAME pluginlib_editors_tests
  SOURCES views/ControlEditorsTest.cpp
  LIBS kg_pluginlib kg_pluginviews kg_pluginlib_base kg_hostlibs)
