# The audio module: the driver's samples to and from the engine's floats,
# and the module that runs the live audio loop on the driver's thread.
find_package(Qt6 REQUIRED COMPONENTS Core)
add_library(kg_asio_conversion STATIC ${CMAKE_CURRENT_LIST_DIR}/ZVNAsioSampleConversion.cpp)
target_include_directories(kg_asio_conversion PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_asio_conversion PUBLIC kg_asio)

add_library(kg_audio_module STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAsioInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAsioInterface.h
)
set_target_properties(kg_audio_module PROPERTIES AUTOMOC ON)
target_include_directories(kg_audio_module PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_audio_module PUBLIC kg_asio_conversion kg_engine kg_hostmessaging Qt6::Core)
