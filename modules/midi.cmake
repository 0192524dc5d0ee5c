# MIDI input and the current program's MIDI routes: the MIDI interface
# module over the winmm-style device calls, and the route modules.
find_package(Qt6 REQUIRED COMPONENTS Core)
add_library(kg_midi_module STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDIInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDIInterface.h
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDIRoutes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDIControlRoutes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDIControlRoute.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDINoteRoutes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNControlRouteTable.cpp
)
set_target_properties(kg_midi_module PROPERTIES AUTOMOC ON)
target_include_directories(kg_midi_module PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_midi_module PUBLIC kg_midi kg_engine kg_hostmessaging Qt6::Core)
