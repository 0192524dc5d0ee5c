#pragma once
#include <string>

/** Name of the user's preset file. */
inline constexpr char kPresetFileName[] = "kolGrenFree.zvnpreset";

/**
 * The documents folder: the user's ("XDG_DOCUMENTS_DIR" of the XDG user
 * folders file, else the home folder, as `xdg-user-dir` answers) or the
 * shared one ("XDG_PUBLICSHARE_DIR", else the home folder's "Public").
 * Never ends with '/'. Any thread.
 */
std::string GetDocumentsFolder(bool user);

/**
 * Full path of the preset file: documents folder + "/Zelvorn/PlugIn Presets/"
 * + "kolGrenFree.zvnpreset". Creates the two folders when they are missing
 * (a failure shows later, when the file cannot be written). [main thread]
 */
std::string GetPresetFilePath(bool user);
