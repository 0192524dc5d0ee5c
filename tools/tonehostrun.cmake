# tonehost-cli run: the headless engine as the application starts it.
if(NOT KG_BUILD_TONEHOST) # tonehost's engine is not built
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Core Network)
target_link_libraries(tonehost-cli PRIVATE kg_engine_root kg_platform Qt6::Core)
