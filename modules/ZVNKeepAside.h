#pragma once
#include <string>
#include <vector>

/** Moves a file that could not be read out of the way, so that writing a new
 *  one never destroys it: renamed within its folder to
 *  "<name>.unreadable-<YYYYmmdd-HHMMSS>" (a number is added when that name is
 *  taken). Answers the new path, or empty when the file could not be moved.
 *  Only for the engine's own files (see ZVNIsOwnPropertyList): a file of the
 *  user's is never renamed. [main thread] */
std::string ZVNKeepFileAside(const std::string& path);

/** True when `path` is a regular file that the engine wrote: it lies, links
 *  resolved, inside one of `folders` (the engine's own folders) and begins as
 *  the engine's property lists begin (an XML declaration and the plist
 *  document type), even when the rest is damaged. Any other file, such as a
 *  text of the user's that a stored path happens to name, is not the engine's
 *  to move. [main thread] */
bool ZVNIsOwnPropertyList(const std::string& path, const std::vector<std::string>& folders);
