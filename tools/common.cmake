# What the command-line programs share: the command registry and main of
# tonehost-cli and toneplug-host, and how every program answers --help and
# an option it does not take.
kg_add_library(kg_toolcommon INCLUDE_DIR common
  SOURCES
    common/CommandRegistry.cpp
    common/CommandLineMain.cpp
    common/ProgressLine.cpp)
