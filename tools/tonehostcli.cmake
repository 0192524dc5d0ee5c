# tonehost-cli: the command-line face of tonehost's engine. Commands are the
# *Command.cpp files of tonehostcli/, each registering itself; what they share
# (CliEngine) is built with them.
if(NOT KG_BUILD_TONEHOST) # tonehost's engine is not built
  return()
endif()
file(GLOB KG_TONEHOSTCLI_COMMANDS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tonehostcli/*Command.cpp)
add_executable(tonehost-cli
  ${CMAKE_CURRENT_LIST_DIR}/tonehostcli/ToneHostCliMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tonehostcli/CliEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tonehostcli/CliExitGuard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tonehostcli/CliSampleReport.cpp
  ${KG_TONEHOSTCLI_COMMANDS}
)
# Each command parses its own options under the same file-local names.
kg_compile_alone(${KG_TONEHOSTCLI_COMMANDS})
target_include_directories(tonehost-cli PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tonehostcli)
pkg_check_modules(KG_TONEHOSTCLI_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_link_libraries(tonehost-cli PRIVATE kg_toolcommon kg_engine_vst2 kg_engine_vst3 kg_program kg_offline PkgConfig::KG_TONEHOSTCLI_SNDFILE)
