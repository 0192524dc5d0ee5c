kg_add_benchmark(NAME hostframework_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConfigSerializeBench.cpp
  LIBS kg_hostframework)
