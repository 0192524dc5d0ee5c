#pragma once
#include <cstdint>

/** Resizes the X11 window a hosted plug-in's editor is embedded in to the
 *  editor's size: an embedded window has no frame that would follow the
 *  editor. Nothing happens for an empty size, a null window or without a
 *  display; a window that is gone (an X error) is not this host's failure
 *  to report. [main thread] */
void ZVNResizeEditorWindow(uintptr_t window, int width, int height);
