# VST 3 hosting: the plug-in wrapper and the host-side objects a hosted
# VST 3 plug-in talks to (parameter changes, component handler, host
# application, messages, stream, connection point, plug frame with run loop).
find_package(X11 REQUIRED)
add_library(kg_engine_vst3 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/vst3/CZVNPlugFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst3/CZVNStream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst3/CZVNVST3AttributeList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst3/CZVNVST3ComponentHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst3/CZVNVST3EditorConnectionPoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst3/CZVNVST3EventList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst3/CZVNVST3Host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst3/CZVNVST3Message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst3/CZVNVST3ParamValueQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst3/CZVNVST3ParameterChanges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst3/CZVNVST3PlugIn.cpp
)
target_include_directories(kg_engine_vst3 PUBLIC ${CMAKE_CURRENT_LIST_DIR}/vst3)
target_link_libraries(kg_engine_vst3 PUBLIC kg_engine kg_vst PRIVATE kg_engine_editorwindow X11::X11)
# The plug-in host module (kg_engine_vst2) loads VST 3 modules too.
target_link_libraries(kg_engine_vst2 PUBLIC kg_engine_vst3)
