# The current program: its chains, chain contents and MIDI routes, one block
# of the graph, and program files.
kg_add_library(kg_program
  SOURCES
    CZVNProgram.cpp
    ZVNProgramCheck.cpp
  PUBLIC_DEPS kg_engine)
