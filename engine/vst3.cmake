# VST 3 hosting: the plug-in wrapper and the host-side objects a hosted
# VST 3 plug-in talks to (parameter changes, component handler, host
# application, messages, stream, connection point, plug frame with run loop).
find_package(X11 REQUIRED)
kg_add_library(kg_engine_vst3 INCLUDE_DIR vst3
  SOURCES
    vst3/CZVNPlugFrame.cpp
    vst3/CZVNStream.cpp
    vst3/CZVNVST3AttributeList.cpp
    vst3/CZVNVST3ComponentHandler.cpp
    vst3/CZVNVST3EditorConnectionPoint.cpp
    vst3/CZVNVST3EventList.cpp
    vst3/CZVNVST3Host.cpp
    vst3/CZVNVST3Message.cpp
    vst3/CZVNVST3ParamValueQueue.cpp
    vst3/CZVNVST3ParameterChanges.cpp
    vst3/CZVNVST3PlugIn.cpp
  PUBLIC_DEPS kg_engine kg_vst
  PRIVATE_DEPS kg_engine_editorwindow X11::X11)
# The plug-in host module (kg_engine_vst2) loads VST 3 modules too.
target_link_libraries(kg_engine_vst2 PUBLIC kg_engine_vst3)
