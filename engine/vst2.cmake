# VST 2.4 hosting: the plug-in wrapper, the host callback, the editor-idle
# timers and the plug-in host module with its scan in child processes (the
# scanner's own side, ZVNScanServer, is what tonehost-scan runs).
find_package(X11 REQUIRED)
add_library(kg_engine_vst2 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/vst2/CZVNVST2PlugIn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst2/CZVNVSTHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst2/HostCallback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst2/ZVNChildProbe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst2/ZVNDescriptorIo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst2/ZVNHostAudioInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst2/ZVNScanAnswer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst2/ZVNScanServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst2/ZVNTimerClient.cpp
)
target_include_directories(kg_engine_vst2 PUBLIC ${CMAKE_CURRENT_LIST_DIR}/vst2)
target_link_libraries(kg_engine_vst2 PUBLIC kg_engine kg_vst PRIVATE kg_engine_editorwindow X11::X11)
