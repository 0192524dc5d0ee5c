# The X11 side the VST 2 and VST 3 wrappers share: the window a plug-in's
# editor is embedded in.
find_package(X11 REQUIRED)
add_library(kg_engine_editorwindow STATIC ${CMAKE_CURRENT_LIST_DIR}/ZVNEditorWindow.cpp)
target_include_directories(kg_engine_editorwindow PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_engine_editorwindow PRIVATE X11::X11)
