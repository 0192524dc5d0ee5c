# Numeric building blocks of the amplifier chain: real FFT, FIR design,
# partitioned convolution, rate conversion and oversampling, noise gate.
add_library(kg_dspblocks STATIC
  ${CMAKE_CURRENT_LIST_DIR}/RealFFT.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LowpassFIRDesigner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockConvolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PolyphaseResampler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNParRelations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNNNoiseGateParRelations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNNNoiseGateDSP.cpp
)
target_include_directories(kg_dspblocks PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_dspblocks PUBLIC kg_dspframe)
# The hot loops are written for plain -O2; -O3 lets the compiler vectorise
# the remaining scalar loops as well.
target_compile_options(kg_dspblocks PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3>)
