# The editor's drawing layer: controls driven offscreen, renders against
# small golden PNGs, the host run loop and timers, and a real X11 window.
kg_add_test(NAME vstgui_tests
  RESOURCE_LOCK x11display
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/vstgui/ControlsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vstgui/RenderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vstgui/RunLoopTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vstgui/X11WindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vstgui/MessageBoxTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vstgui/MenuListTest.cpp
  LIBS kg_vstgui PkgConfig::KG_VSTGUI_TEST_DEPS
  COMPILE_ALONE ${CMAKE_CURRENT_LIST_DIR}/vstgui/X11WindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/vstgui/MessageBoxTest.cpp ${CMAKE_CURRENT_LIST_DIR}/vstgui/MenuListTest.cpp)
pkg_check_modules(KG_VSTGUI_TEST_DEPS REQUIRED IMPORTED_TARGET cairo x11)
target_include_directories(vstgui_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${CMAKE_CURRENT_LIST_DIR}/vstgui
  ${PROJECT_SOURCE_DIR}/platform/vstgui/src)
