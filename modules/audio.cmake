# The audio module: the driver's samples to and from the engine's floats,
# and the module that runs the live audio loop.
add_library(kg_asio_conversion STATIC ${CMAKE_CURRENT_LIST_DIR}/ZVNAsioSampleConversion.cpp)
target_include_directories(kg_asio_conversion PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_asio_conversion PUBLIC kg_asio)
