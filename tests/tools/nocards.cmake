# Without the simulated card layer toneplug-host lists and renders as before.
pkg_check_modules(KG_NOCARDS_TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
kg_add_test(NAME toneplug_host_nocards_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NoCardsTest.cpp
  LIBS kg_hostlibs kg_platform PkgConfig::KG_NOCARDS_TEST_SNDFILE)
target_include_directories(toneplug_host_nocards_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_compile_definitions(toneplug_host_nocards_tests PRIVATE
  KG_TONEPLUG_HOST="$<TARGET_FILE:toneplug-host>"
  KG_NOCARDS_DATA="${CMAKE_CURRENT_LIST_DIR}/data")
add_dependencies(toneplug_host_nocards_tests toneplug-host toneplug kg_tubedata kg_ir_files)
