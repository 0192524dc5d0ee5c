kg_add_benchmark(NAME kg_triode_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TriodeBench.cpp
  LIBS kg_tubes_core)
