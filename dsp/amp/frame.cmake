# Algorithm frame shared by every DSP algorithm of the amplifier: parameters,
# presets, the algorithm interfaces and the small analog-circuit tools.
add_library(kg_dspframe STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PresetEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNDSPParameter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNDSPAlgInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNDSPGMAAlgInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAnalogSimulation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BilinearTransformPoly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GainTaper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CpuFeatures.cpp
)
target_include_directories(kg_dspframe PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_dspframe PUBLIC kg_platform)
