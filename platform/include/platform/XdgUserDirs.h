#pragma once
#include <string>
#include <string_view>

namespace kg::platform {

/** The folder that the entry `key` (for example "XDG_DOCUMENTS_DIR") of an
 *  XDG user-dirs file names, read the way a shell reads the file: lines are
 *  `KEY="VALUE"`, the value is "$HOME" or starts with "$HOME/" (replaced by
 *  `home`) or is an absolute path, a backslash escapes `"`, `\`, `$` and a
 *  backquote, lines starting with `#` are comments, and the last assignment
 *  wins. Trailing slashes are dropped ("/" stays). Empty when the key is
 *  absent or its value is malformed (unquoted, relative, unterminated).
 *  Any thread. */
std::string ParseUserDir(std::string_view text, std::string_view key, const std::string& home);

/** The same read from the user's file: $XDG_CONFIG_HOME/user-dirs.dirs when
 *  that variable holds an absolute path, else `home`/.config/user-dirs.dirs.
 *  Empty when the file or the entry is missing. Any thread. */
std::string ReadUserDir(std::string_view key, const std::string& home);

} // namespace kg::platform
