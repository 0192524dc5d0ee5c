# The audio module: the driver's samples to and from the engine's floats,
# and the module that runs the live audio loop on the driver's thread.
find_package(Qt6 REQUIRED COMPONENTS Core)
kg_add_library(kg_asio_conversion SOURCES ZVNAsioSampleConversion.cpp PUBLIC_DEPS kg_asio)

kg_add_library(kg_audio_module AUTOMOC
  SOURCES
    CZVNAsioInterface.cpp
    CZVNAsioInterface.h
  PUBLIC_DEPS kg_asio_conversion kg_engine kg_hostmessaging Qt6::Core)
