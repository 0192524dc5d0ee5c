#pragma once
#include <string>

/** Moves a file that could not be read out of the way, so that writing a new
 *  one never destroys it: renamed within its folder to
 *  "<name>.unreadable-<YYYYmmdd-HHMMSS>" (a number is added when that name is
 *  taken). Answers the new path, or empty when the file could not be moved.
 *  [main thread] */
std::string ZVNKeepFileAside(const std::string& path);
