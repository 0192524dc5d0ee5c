# The audio-driver stand-in and the audio module.
kg_add_test(NAME asio_driver_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/platform/asio/AsioDriverListTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/asio/AsioJackDriverTest.cpp
  LIBS kg_asio)
target_include_directories(asio_driver_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
kg_add_test(NAME asio_conversion_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AsioSampleConversionTest.cpp
  LIBS kg_asio_conversion)
