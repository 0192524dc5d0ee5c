# Tube stages of the power section and the stage library: phase inverter,
# push-pull pentode stage, power amplifier, and the library of prototypes
# with their tube data files.
find_path(KG_JAMA_INCLUDE_DIR jama/jama_svd.h REQUIRED)
find_path(KG_TNT_INCLUDE_DIR tnt/tnt_array2d.h REQUIRED)

add_library(kg_tubes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SvdNewtonStep.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNTriodeInvertorSimulation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PushPullStage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNTubePowerAmps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TubeStageLibrary.cpp
)
target_include_directories(kg_tubes PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# JAMA and TNT are header-only template libraries that shadow some of their
# own variables; keep their warnings out of ours.
target_include_directories(kg_tubes SYSTEM PUBLIC ${KG_JAMA_INCLUDE_DIR} ${KG_TNT_INCLUDE_DIR})
target_link_libraries(kg_tubes PUBLIC kg_tubes_core kg_dspframe kgf_datcatalogue)
