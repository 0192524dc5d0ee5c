kg_add_benchmark(NAME kg_graph_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GraphBench.cpp
  LIBS kg_program)
target_include_directories(kg_graph_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/engine)
