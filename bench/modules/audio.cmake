kg_add_benchmark(NAME kg_asio_jack_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AsioJackBench.cpp
  LIBS kg_audio_module kg_program kg_engine_vst2)
target_include_directories(kg_asio_jack_bench PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/common ${PROJECT_SOURCE_DIR}/tests/hostframework
  ${PROJECT_SOURCE_DIR}/tests/platform/asio ${PROJECT_SOURCE_DIR}/tests/engine ${PROJECT_SOURCE_DIR}/tests/modules)
