kg_add_benchmark(NAME kg_scan_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScanBench.cpp
  LIBS kg_engine_vst2 ${CMAKE_DL_LIBS})
target_compile_definitions(kg_scan_bench PRIVATE KG_TONEHOST_CLI="$<TARGET_FILE:tonehost-cli>"
                                             KG_TONEHOST_SCAN="$<TARGET_FILE:tonehost-scan>")
add_dependencies(kg_scan_bench tonehost-cli tonehost-scan)
