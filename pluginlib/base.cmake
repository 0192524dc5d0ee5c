# Building blocks of the plug-in library: errors and the error boundary,
# handle holders, reference-counted objects, Pascal strings and small helpers,
# host library bindings, controls, settings chunks, meters, custom data
# fields, keyed lists and the object tracker.
add_library(kg_pluginlib_base STATIC
  CDAEError.cpp
  LibraryErrors.cpp
  HandleDisposer.cpp
  HandleLock.cpp
  NewHostObjectHolder.cpp
  HostStateSaver.cpp
  HostStateSwitch.cpp
  DOACUnknown.cpp
  PascalStrings.cpp
  ResourceFileScope.cpp
  FixedPoint.cpp
  StemFormats.cpp
  LibraryHelpers.cpp
  CAOSInfo.cpp
  CAOSInfoList.cpp
  DsiBindings.cpp
  ControlValueMapping.cpp
  CPluginControl_Discrete.cpp
  CPluginControl_OnOff.cpp
  CPluginControl_Continuous.cpp
  CPluginControl_Linear.cpp
  ControlList.cpp
  ChunkDataParser.cpp
  ElckChunkContent.cpp
  MeterSet.cpp
  MessageStream.cpp
  KeyedObjectList.cpp
  ObjectTracker.cpp
  CVoidPtrMap.cpp
  CBoundedString.cpp
  CSmartStructure.cpp
  CPlugInData.cpp
  ModuleUtilities.cpp
)
target_include_directories(kg_pluginlib_base PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# Linux module files carry no version resource: the product's version is built in.
set_source_files_properties(ModuleUtilities.cpp PROPERTIES COMPILE_DEFINITIONS
  "KG_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};KG_VERSION_MINOR=${PROJECT_VERSION_MINOR};KG_VERSION_PATCH=${PROJECT_VERSION_PATCH}")
target_link_libraries(kg_pluginlib_base PUBLIC kg_hostlibs kg_platform)
# Linked into the plug-in library, which exports only its entry points.
set_target_properties(kg_pluginlib_base PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
