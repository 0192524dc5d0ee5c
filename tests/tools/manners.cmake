# Every program's answer to --help and to an argument it does not take; the
# test has a row for every program of the bin folder.
kg_add_test(NAME kg_program_manners_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgramMannersTest.cpp)
target_include_directories(kg_program_manners_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_compile_definitions(kg_program_manners_tests PRIVATE KG_BUILD_DIR="${CMAKE_BINARY_DIR}"
  KG_WITH_TONEHOST=$<BOOL:${KG_BUILD_TONEHOST}>)
add_dependencies(kg_program_manners_tests kg-render kg-make-irs kg-make-tubedata kg-make-reverb-impulse kg-make-skin
  toneplug-host)
if(KG_BUILD_TONEHOST)
  add_dependencies(kg_program_manners_tests tonehost tonehost-cli tonehost-scan kg-x11-shot)
endif()
