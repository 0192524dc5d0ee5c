kg_add_benchmark(NAME hostmessaging_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MessagingBench.cpp
  LIBS kg_hostmessaging)
