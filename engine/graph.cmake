# The processing graph: buses, the processing-unit interfaces, chains, chain
# contents, cross points and the hand-over of graph changes to the audio thread.
add_library(kg_engine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAudioBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAudioBus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNChain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNChainContent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNChainContents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNChains.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNDSPCrossPoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNGroupChain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNInputChain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNOutputChain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNRenderEpoch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNStoredPlugInValues.cpp
)
target_include_directories(kg_engine PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_engine PUBLIC kg_hostmessaging kg_dspframe)
