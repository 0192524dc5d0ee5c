#pragma once

/** Marks the library's four host entry points for export. Everything else is
 *  built with hidden visibility, so these are the only dynamic symbols. */
#define KG_PLUGIN_EXPORT __attribute__((visibility("default")))
