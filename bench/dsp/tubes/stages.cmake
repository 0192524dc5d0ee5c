# Cost of building the full tube data set, and per-sample cost of the phase
# inverter, the push-pull stage and the power amplifier.
kg_add_benchmark(NAME kg_tubes_stages_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StagesBench.cpp
  LIBS kg_tubes)
target_include_directories(kg_tubes_stages_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_compile_definitions(kg_tubes_stages_bench PRIVATE KG_BENCH_DAT_DIR="${KG_DAT_DIR}/")
if(TARGET kg_tubedata)
  add_dependencies(kg_tubes_stages_bench kg_tubedata)
endif()
