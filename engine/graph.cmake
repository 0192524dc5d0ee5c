# The processing graph: buses, the processing-unit interfaces, chains, chain
# contents, cross points and the hand-over of graph changes to the audio thread.
add_library(kg_engine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAudioBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAudioBus.cpp
)
target_include_directories(kg_engine PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_engine PUBLIC kg_hostmessaging kg_dspframe)
