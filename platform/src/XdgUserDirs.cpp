#include "platform/XdgUserDirs.h"

#include "platform/WholeFile.h"

#include <cstdlib>
#include <optional>

namespace kg::platform {

namespace {

// The file names a handful of folders; 1 MiB is far above any, and an
// endless or huge file (a link to a device, a sparse file) is not read.
constexpr std::uintmax_t kMaxUserDirsFileBytes = kMebibyte;

/** The text between the opening quote at `value[0]` and the first quote
 *  not escaped, with escapes resolved as inside a shell's double quotes;
 *  false when the value is not quoted or not closed. */
bool Unquote(std::string_view value, std::string& out)
{
    if (value.empty() || value.front() != '"')
        return false;
    out.clear();
    for (size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"')
            return true;
        if (c == '\\' && i + 1 < value.size()) {
            const char next = value[i + 1];
            if (next == '"' || next == '\\' || next == '$' || next == '`') {
                out.push_back(next);
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return false;
}

/** The folder a quoted value names, or empty when it names none. */
std::string ExpandFolder(const std::string& value, const std::string& home)
{
    constexpr std::string_view kHome = "$HOME";
    std::string folder;
    if (value.compare(0, kHome.size(), kHome) == 0 && (value.size() == kHome.size() || value[kHome.size()] == '/'))
        folder = home + value.substr(kHome.size());
    else if (!value.empty() && value.front() == '/')
        folder = value;
    else
        return {};
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::string ParseUserDir(std::string_view text, std::string_view key, const std::string& home)
{
    std::string found;
    std::string value;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line[start] == '#')
            continue;
        line.remove_prefix(start);
        if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=')
            continue;
        if (!Unquote(line.substr(key.size() + 1), value))
            continue;
        if (std::string folder = ExpandFolder(value, home); !folder.empty())
            found = std::move(folder); // the last assignment wins, as in a shell
    }
    return found;
}

std::string ReadUserDir(std::string_view key, const std::string& home)
{
    std::string configHome;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        configHome = config;
    else
        configHome = home + "/.config";
    const std::optional<std::string> text = ReadFileIfThere(configHome + "/user-dirs.dirs", kMaxUserDirsFileBytes);
    return text ? ParseUserDir(*text, key, home) : std::string();
}

} // namespace kg::platform
