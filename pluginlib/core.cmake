# The host-facing plug-in library core: entry table, library open and close,
# process group, process types, processes and the render bridge.
add_library(kg_pluginlib STATIC
  HostServices.cpp
  CProcessGroupInterface.cpp
  GroupEntryTable.cpp
  LibraryEntry.cpp
  CProcessGroup.cpp
  CDSPProcessGroup.cpp
  CEffectGroup.cpp
  CProcessType.cpp
  CDSPProcessType.cpp
  CEffectType.cpp
  CEffectTypeRTAS.cpp
  CEffectTypeAS.cpp
  CProcess.cpp
  CDSPProcess.cpp
  DirectMIDIClientInfo.cpp
  CEffectProcess.cpp
  CEffectProcessRTAS.cpp
  CEffectProcessAS.cpp
  CPlugIn.cpp
  CPlugInPort.cpp
  CPlugInGroup.cpp
  CPlugInType.cpp
  CDefaultPlugIn.cpp
  CSNPlugInControl.cpp
  CPlugInUserInterface.cpp
  CPlugInWorker.cpp
  AS_Conn.cpp
  CAdaptorPlugIn.cpp
  DefaultControlWindow.cpp
)
target_include_directories(kg_pluginlib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kg_pluginlib PUBLIC kg_pluginlib_base kg_pluginviews kg_hostlibs kg_platform)
set_target_properties(kg_pluginlib PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

set(KG_PLUGIN_EXPORT_MAP ${CMAKE_CURRENT_SOURCE_DIR}/PluginExports.map CACHE INTERNAL "")

# kg_add_plugin_library(NAME name SOURCES ... [LIBS ...] [OUTPUT_NAME name])
# A plug-in library: the core (whole archive) and an effect layer that
# defines CreateEffectGroup. Only the four host entry points are exported.
function(kg_add_plugin_library)
  cmake_parse_arguments(P "" "NAME;OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${P_NAME} SHARED ${P_SOURCES})
  target_link_libraries(${P_NAME} PRIVATE
    -Wl,--whole-archive kg_pluginlib -Wl,--no-whole-archive
    kg_pluginlib_base kg_pluginviews kg_hostlibs kg_platform ${P_LIBS})
  # Everything but the entry points stays local, also what the static
  # host-library stand-ins bring along.
  target_link_options(${P_NAME} PRIVATE -Wl,--version-script=${KG_PLUGIN_EXPORT_MAP})
  # clang's sanitizer runtimes live in the program, not in shared libraries.
  if(NOT (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND KG_SANITIZE_ADDRESS))
    target_link_options(${P_NAME} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(TARGET ${P_NAME} APPEND PROPERTY LINK_DEPENDS ${KG_PLUGIN_EXPORT_MAP})
  set_target_properties(${P_NAME} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON PREFIX "lib")
  if(P_OUTPUT_NAME)
    set_target_properties(${P_NAME} PROPERTIES OUTPUT_NAME ${P_OUTPUT_NAME})
  endif()
endfunction()
