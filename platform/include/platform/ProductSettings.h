#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kg::platform {

/**
 * Settings store that stands in for a machine-wide registry key.
 *
 * A key such as "Software\Zelvorn\kolGren Free" is kept in the file
 * "Zelvorn/kolGren Free.conf" (the leading "Software" dropped). The files are
 * looked up in this order and the first that holds the value answers:
 *   1. the system file in each folder of $XDG_CONFIG_DIRS (default /etc/xdg);
 *   2. the user's file under $XDG_CONFIG_HOME (default ~/.config);
 *   3. built-in defaults (DefaultValue).
 * File lines are "Name=value"; '#' and ';' start comments; names compare
 * without regard to case, as registry value names do. Any thread.
 */
class ProductSettings {
public:
    /** The value from the files, or the built-in default, or nothing. */
    static std::optional<std::string> Read(std::string_view key, std::string_view name);

    /** The value from one settings file only (nothing when the file or the
     *  value is absent). */
    static std::optional<std::string> ReadFile(const std::string& file, std::string_view name);

    /** The files consulted for a key, in lookup order. */
    static std::vector<std::string> CandidateFiles(std::string_view key);

    /** Built-in defaults: "DATPath" and "IRPath" point at the data folders
     *  installed beside the running module (<prefix>/share/kolgren-free/DAT/
     *  and .../IR/), so a build tree works as it is. Folders end with '/'. */
    static std::optional<std::string> DefaultValue(std::string_view name);

    /** <prefix>/share/kolgren-free/ for the running module, ending with '/'. */
    static std::string DataRoot();
};

} // namespace kg::platform
