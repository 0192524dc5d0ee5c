# Real-time factor of the whole amplifier per preset and quality.
kg_add_benchmark(NAME kg_amp_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AmpBench.cpp
  LIBS kg_amprig)
add_dependencies(kg_amp_bench kg_tubedata kg_ir_files)
