# tonehost-run: the headless engine as the application starts it.
if(NOT KG_BUILD_TONEHOST) # tonehost's engine is not built
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Core Network)
add_executable(tonehost-run
  ${CMAKE_CURRENT_LIST_DIR}/tonehostrun/RunMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tonehostrun/RunCommand.cpp
)
target_link_libraries(tonehost-run PRIVATE kg_engine_root kg_platform Qt6::Core)
