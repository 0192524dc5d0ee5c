# The settings-chunk parser against hostile chunks. Without libFuzzer a small
# driver feeds it a fixed set of mutated and random chunks under CTest; with
# clang a real libFuzzer binary is built too (run by hand).
add_executable(chunkparser_fuzz_driver ChunkParserFuzz.cpp ChunkParserFuzzDriver.cpp)
target_link_libraries(chunkparser_fuzz_driver PRIVATE kg_pluginlib_base)
set_target_properties(chunkparser_fuzz_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME chunkparser_fuzz COMMAND chunkparser_fuzz_driver)
set_tests_properties(chunkparser_fuzz PROPERTIES TIMEOUT 120 LABELS fuzz)

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(chunkparser_fuzzer ChunkParserFuzz.cpp)
  target_compile_options(chunkparser_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(chunkparser_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(chunkparser_fuzzer PRIVATE kg_pluginlib_base)
  set_target_properties(chunkparser_fuzzer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()
