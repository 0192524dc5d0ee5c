# The editor window of an instance ("editor", and "play" when a display is
# there): an X11 top-level window of the host, read back to PNG snapshots.
pkg_check_modules(KG_TONEPLUGHOST_WINDOW REQUIRED IMPORTED_TARGET x11 xcomposite cairo)
kg_add_library(kg_toneplughost_window SOURCES EditorWindow.cpp
  PUBLIC_DEPS kg_toneplughost PkgConfig::KG_TONEPLUGHOST_WINDOW)
target_link_libraries(toneplug-host PRIVATE kg_toneplughost_window)
