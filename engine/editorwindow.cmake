# The X11 side the VST 2 and VST 3 wrappers share: the window a plug-in's
# editor is embedded in.
find_package(X11 REQUIRED)
kg_add_library(kg_engine_editorwindow SOURCES ZVNEditorWindow.cpp PRIVATE_DEPS X11::X11)
