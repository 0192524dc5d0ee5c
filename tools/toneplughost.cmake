# toneplug-host: the command-line host of the plug-in library. It loads a
# plug-in library with dlopen as the real host does and drives it through
# its selector table.
#
# The host class (PlugInHost) and its texts are a library that tests link.
# Subcommands are the *Command.cpp files of toneplughost/, each registering
# itself; a toneplughost/<area>.cmake may add what its command needs.
kg_add_library(kg_toneplughost INCLUDE_DIR toneplughost
  SOURCES
    toneplughost/PlugInHost.cpp
    toneplughost/HostText.cpp
  # The plug-in ABI headers (render bridge, chunk header) and the chunk parser.
  PUBLIC_DEPS kg_pluginlib_base kg_platform ${CMAKE_DL_LIBS})

file(GLOB KG_TONEPLUGHOST_COMMANDS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/toneplughost/*Command.cpp)
add_executable(toneplug-host
  ${CMAKE_CURRENT_LIST_DIR}/toneplughost/ToneplugHostMain.cpp
  ${KG_TONEPLUGHOST_COMMANDS}
)
# Each command parses its own options under the same file-local names.
kg_compile_alone(${KG_TONEPLUGHOST_COMMANDS})
target_link_libraries(toneplug-host PRIVATE kg_toolcommon kg_toneplughost)
# Sound files for the commands that render them.
pkg_check_modules(KG_TONEPLUGHOST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_link_libraries(toneplug-host PRIVATE PkgConfig::KG_TONEPLUGHOST_SNDFILE)

file(GLOB KG_TONEPLUGHOST_AREAS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/toneplughost/*.cmake)
list(SORT KG_TONEPLUGHOST_AREAS)
foreach(area IN LISTS KG_TONEPLUGHOST_AREAS)
  include(${area})
endforeach()
