kg_add_test(NAME kgf_effect_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EffectProcessTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/EffectLearnConcurrencyTest.cpp
          ${PROJECT_SOURCE_DIR}/PlugIns/KolGrenFree/RTAS/ToneplugEntry.cpp
  LIBS kgf_effect)
target_include_directories(kgf_effect_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_compile_definitions(kgf_effect_test PRIVATE KG_IR_DIR="${KG_IR_DIR}")
# The processes read the build tree's tube data and impulse-response files.
add_dependencies(kgf_effect_test kg_tubedata kg_ir_files)

# The library as a host loads it, through the command-line host's classes.
pkg_check_modules(KGF_TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
kg_add_test(NAME kgf_effect_library_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EffectLibraryTest.cpp
          ${PROJECT_SOURCE_DIR}/tools/toneplughost/EffectRender.cpp
  LIBS kg_toneplughost kg_amprig PkgConfig::KGF_TEST_SNDFILE)
target_include_directories(kgf_effect_library_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_compile_definitions(kgf_effect_library_test PRIVATE KG_TONEPLUG_PATH="$<TARGET_FILE:toneplug>")
add_dependencies(kgf_effect_library_test toneplug kg_tubedata kg_ir_files)
