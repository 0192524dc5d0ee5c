# Tube stage simulation core: spline tables and tube data files, the triode
# equations and the triode stage.
add_library(kg_tubes_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SplineTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNTubeDataStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TriodeEquations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNTriodeSimulation.cpp
)
target_include_directories(kg_tubes_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_tubes_core PUBLIC kg_dspframe kgf_support kgf_datcatalogue)
