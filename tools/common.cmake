# What the command-line programs (tonehost-cli, toneplug-host) share: the
# command registry and main.
kg_add_library(kg_toolcommon INCLUDE_DIR common
  SOURCES
    common/CommandRegistry.cpp
    common/CommandLineMain.cpp
    common/ProgressLine.cpp)
