kg_add_test(NAME kgf_effect_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EffectProcessTest.cpp
          ${PROJECT_SOURCE_DIR}/PlugIns/KolGrenFree/RTAS/ToneplugEntry.cpp
  LIBS kgf_effect)
target_include_directories(kgf_effect_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
# The processes read the build tree's tube data and impulse-response files.
add_dependencies(kgf_effect_test kg_tubedata kg_ir_files)
