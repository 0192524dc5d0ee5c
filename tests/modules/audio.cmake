# The audio-driver stand-in and the audio module.
kg_add_test(NAME asio_driver_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/platform/asio/AsioDriverListTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/asio/AsioJackDriverTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/asio/JackTestServersTest.cpp
  LIBS kg_asio)
target_include_directories(asio_driver_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
kg_add_test(NAME asio_conversion_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AsioSampleConversionTest.cpp
  LIBS kg_asio_conversion)
kg_add_test(NAME asio_module_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AsioModuleTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AsioModuleJackTest.cpp
  LIBS kg_audio_module kg_program)
target_include_directories(asio_module_tests PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/common ${PROJECT_SOURCE_DIR}/tests/hostframework ${PROJECT_SOURCE_DIR}/tests/platform/asio
  ${PROJECT_SOURCE_DIR}/tests/engine)
kg_add_test(NAME asio_allocation_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AsioAllocationTest.cpp ${PROJECT_SOURCE_DIR}/tests/common/ThreadAllocations.cpp
  LIBS kg_audio_module kg_program)
target_include_directories(asio_allocation_tests PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/common ${PROJECT_SOURCE_DIR}/tests/hostframework ${PROJECT_SOURCE_DIR}/tests/platform/asio
  ${PROJECT_SOURCE_DIR}/tests/engine)
# Blocks against a reconfiguring main thread, a program of its own so that
# the ThreadSanitizer pass builds only what it runs.
kg_add_test(NAME asio_module_concurrency_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AsioModuleConcurrencyTest.cpp
  LIBS kg_audio_module kg_program)
target_include_directories(asio_module_concurrency_tests PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/common ${PROJECT_SOURCE_DIR}/tests/hostframework ${PROJECT_SOURCE_DIR}/tests/platform/asio
  ${PROJECT_SOURCE_DIR}/tests/engine)
