# VST 2.4 hosting: the plug-in wrapper, the host callback, the editor-idle
# timers and the plug-in host module with its scan in child processes (the
# scanner's own side, ZVNScanServer, is what tonehost-scan runs).
find_package(X11 REQUIRED)
kg_add_library(kg_engine_vst2 INCLUDE_DIR vst2
  SOURCES
    vst2/CZVNVST2PlugIn.cpp
    vst2/CZVNVSTHost.cpp
    vst2/HostCallback.cpp
    vst2/ZVNChildProbe.cpp
    vst2/ZVNDescriptorIo.cpp
    vst2/ZVNHostAudioInfo.cpp
    vst2/ZVNScanAnswer.cpp
    vst2/ZVNScanServer.cpp
    vst2/ZVNTimerClient.cpp
  PUBLIC_DEPS kg_engine kg_vst
  PRIVATE_DEPS kg_engine_editorwindow X11::X11)
