# The host drawing layer: geometry, input mapping, offscreen drawing of
# shapes, pictures, icons, menus, text-edit records and system controls.
pkg_check_modules(KG_HOSTDRAWING_TEST_DEPS REQUIRED IMPORTED_TARGET cairo x11)
kg_add_test(NAME hostdrawing_tests
  RESOURCE_LOCK x11display
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/hostdrawing/DrawingLayerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hostdrawing/InputTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hostdrawing/WindowPortTest.cpp
  LIBS kg_hostlibs PkgConfig::KG_HOSTDRAWING_TEST_DEPS
  COMPILE_ALONE ${CMAKE_CURRENT_LIST_DIR}/hostdrawing/InputTest.cpp ${CMAKE_CURRENT_LIST_DIR}/hostdrawing/WindowPortTest.cpp)
