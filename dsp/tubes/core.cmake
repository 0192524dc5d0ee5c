# Tube stage simulation core: spline tables, the tube data file reader and
# writer every stage uses, the triode equations and the triode stage.
add_library(kg_tubes_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SplineTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SplineTableArray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TubeDataFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TriodeEquations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNTriodeSimulation.cpp
)
target_include_directories(kg_tubes_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_tubes_core PUBLIC kg_dspframe kgf_support kgf_datcatalogue)
