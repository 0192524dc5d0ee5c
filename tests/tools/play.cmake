# toneplug-host play on a JACK dummy server of each test's own. Its client is
# always "toneplug-host", and JACK names a client's socket after the client
# alone: two at once on two servers would take each other's socket. With a
# display the player opens its editor too, at the display's corner, where it
# would take the clicks of the tests that drive the pointer: the display's
# lock keeps both apart.
pkg_check_modules(KG_TEST_JACK REQUIRED IMPORTED_TARGET jack)
kg_add_test(NAME toneplug_host_play_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlayCommandTest.cpp
  LIBS PkgConfig::KG_TEST_JACK
  TIMEOUT 120
  RESOURCE_LOCK x11display)
target_include_directories(toneplug_host_play_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_compile_definitions(toneplug_host_play_tests PRIVATE KG_TONEPLUG_HOST="$<TARGET_FILE:toneplug-host>")
add_dependencies(toneplug_host_play_tests toneplug-host)
