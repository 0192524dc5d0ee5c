#pragma once
// The editor's bitmaps, drawn by kg-make-skin at build time and compiled
// into the library as PNG resources by id.
#include <span>

#include "vstgui/PngResources.h"

/** Every bitmap of the panel (ids 100-112, 200-207, 300, 301, 400,
 *  450-480, 500-503 and 900). */
std::span<const PngResource> SkinResources();
