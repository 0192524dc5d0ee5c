# tonehost-scan: the plug-in scanner, a small program linking only what
# probing a plug-in file needs (no Qt, no audio, no sound files): the scan
# starts one per probe running side by side and it forks a child per file.
if(NOT KG_BUILD_TONEHOST) # tonehost's engine is not built
  return()
endif()
add_executable(tonehost-scan ${CMAKE_CURRENT_LIST_DIR}/tonehostscan/ToneHostScanMain.cpp)
target_link_libraries(tonehost-scan PRIVATE kg_engine_vst2 kg_toolcommon)
# Libraries the linked objects do not use are not loaded at every start, and
# every symbol is bound once at start, not again in each forked probe.
target_link_options(tonehost-scan PRIVATE LINKER:--as-needed LINKER:-z,now)
install(TARGETS tonehost-scan RUNTIME DESTINATION bin)
# The programs that scan find it beside themselves.
if(TARGET tonehost-cli)
  add_dependencies(tonehost-cli tonehost-scan)
endif()
