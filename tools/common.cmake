# What the command-line programs share: the command registry and main of
# tonehost-cli and toneplug-host, how every program answers --help and an
# option it does not take, and how the commands that render a sound file
# report what they could not take or give as it was.
pkg_check_modules(KG_TOOLCOMMON_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
kg_add_library(kg_toolcommon INCLUDE_DIR common
  SOURCES
    common/CommandRegistry.cpp
    common/CommandLineMain.cpp
    common/ProgressLine.cpp
    common/RenderReport.cpp
  PUBLIC_DEPS PkgConfig::KG_TOOLCOMMON_SNDFILE)
