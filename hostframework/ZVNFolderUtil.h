#pragma once
#include <cstdint>
#include <string>

/** The user's folders, from the XDG user folders: documents and music as
 *  `xdg-user-dir` reports them ($XDG_CONFIG_HOME/user-dirs.dirs, falling back
 *  to $HOME), local application data under $XDG_DATA_HOME (default
 *  $HOME/.local/share). Paths are UTF-16; no folder is created.
 *
 *  Threads: any thread (they read the environment and files, and keep no
 *  state). */

/** The documents folder with `suffix` appended as text. */
std::u16string GetMyDocumentsFolder(const std::u16string& suffix);
/** The music folder with `suffix` appended as text. */
std::u16string GetMyMusicFolder(const std::u16string& suffix);
/** The local application-data folder, then "Zelvorn", then `name`, each as a
 *  path component. */
std::u16string GetLocalAppDataFolder(const std::u16string& name);

/** -1 when `path` is an existing folder (nothing is created); otherwise, with
 *  `create` set, creates it with all missing parents and answers 0 on success
 *  or the system's error number; without `create` answers 3. */
int32_t CheckOrCreateFolder(const std::u16string& path, bool create);
