kg_add_test(NAME kg_dspframe_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CZVNDSPParameterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CZVNDSPAlgInterfaceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnalogToolsTest.cpp
  LIBS kg_dspframe)
