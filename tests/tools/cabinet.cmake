# The generated speaker and microphone responses, measured.
pkg_check_modules(KG_CAB_TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
kg_add_test(NAME kg_cabinet_response_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CabinetResponsesTest.cpp
  LIBS kgf_irfile PkgConfig::KG_CAB_TEST_SNDFILE)
target_include_directories(kg_cabinet_response_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_compile_definitions(kg_cabinet_response_tests PRIVATE
  KG_MAKE_IRS="$<TARGET_FILE:kg-make-irs>"
  KG_TONEPLUG_HOST="$<TARGET_FILE:toneplug-host>")
add_dependencies(kg_cabinet_response_tests kg-make-irs toneplug-host toneplug kg_ir_files)
