kg_add_test(NAME kg_dspblocks_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/RealFFTTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LowpassFIRDesignerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BlockConvolverTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PolyphaseResamplerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CZVNNNoiseGateDSPTest.cpp
  LIBS kg_dspblocks)
target_include_directories(kg_dspblocks_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
