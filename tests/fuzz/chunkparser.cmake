# The settings-chunk parser against hostile chunks. Without libFuzzer a small
# driver feeds it a fixed set of mutated and random chunks under CTest; with
# KG_FUZZ the libFuzzer program is built too.
add_executable(chunkparser_fuzz_driver ChunkParserFuzz.cpp ChunkParserFuzzDriver.cpp)
target_link_libraries(chunkparser_fuzz_driver PRIVATE kg_pluginlib_base)
set_target_properties(chunkparser_fuzz_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME chunkparser_fuzz COMMAND chunkparser_fuzz_driver)
set_tests_properties(chunkparser_fuzz PROPERTIES TIMEOUT 120 LABELS fuzz)

kg_add_fuzzer(NAME chunkparser_fuzzer SOURCES ChunkParserFuzz.cpp LIBS kg_pluginlib_base COVER kg_pluginlib_base)
