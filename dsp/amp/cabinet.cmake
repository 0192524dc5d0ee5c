# Impulse-response sets and the stereo cabinet simulator.
add_library(kg_cabinet STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PreparedIRSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreparedIRSetStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeakerIRSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MicIRSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CabinetSimulator.cpp
)
target_include_directories(kg_cabinet PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_cabinet PUBLIC kg_dspblocks kg_tonestack kgf_irfile)
