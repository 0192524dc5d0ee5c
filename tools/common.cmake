# What the command-line programs (tonehost-cli, toneplug-host) share: the
# command registry and main.
add_library(kg_toolcommon STATIC
  ${CMAKE_CURRENT_LIST_DIR}/common/CommandRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/common/CommandLineMain.cpp
)
target_include_directories(kg_toolcommon PUBLIC ${CMAKE_CURRENT_LIST_DIR}/common)
