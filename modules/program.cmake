# The current program: its chains, chain contents and MIDI routes, one block
# of the graph, and program files.
add_library(kg_program STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNProgram.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNProgramCheck.cpp
)
target_include_directories(kg_program PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_program PUBLIC kg_engine)
