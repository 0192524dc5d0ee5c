kg_add_benchmark(NAME kg_rateconversion_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RateConversionBench.cpp
  LIBS kg_offline)
