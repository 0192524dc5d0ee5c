# Tone stack: the passive tone-control networks as digital IIR filters.
add_library(kg_tonestack STATIC
  ThreeKnobNetwork.cpp
  ToneStack.cpp
)
target_include_directories(kg_tonestack PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
