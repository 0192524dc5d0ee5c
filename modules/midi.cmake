# MIDI input and the current program's MIDI routes: the MIDI interface
# module over the winmm-style device calls, and the route modules.
find_package(Qt6 REQUIRED COMPONENTS Core)
kg_add_library(kg_midi_module AUTOMOC
  SOURCES
    CZVNMIDIInterface.cpp
    CZVNMIDIInterface.h
    CZVNMIDIRoutes.cpp
    CZVNMIDIControlRoutes.cpp
    CZVNMIDIControlRoute.cpp
    CZVNMIDINoteRoutes.cpp
    ZVNControlRouteTable.cpp
  PUBLIC_DEPS kg_midi kg_engine kg_hostmessaging Qt6::Core)
