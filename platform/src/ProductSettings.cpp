#include "platform/ProductSettings.h"

#include "platform/ModulePath.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace kg::platform {

namespace {

// A settings file holds a few lines of folder names; 1 MiB is far above any,
// and an endless or huge file (a link to a device, a sparse file) is not read.
constexpr std::uintmax_t kMaxSettingsFileBytes = kMebibyte;

std::string Trim(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "Software\Zelvorn\kolGren Free" -> "Zelvorn/kolGren Free.conf"
std::string RelativeFileForKey(std::string_view key)
{
    std::string rel;
    size_t start = 0;
    bool first = true;
    while (start <= key.size()) {
        auto end = key.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = key.size();
        const auto part = key.substr(start, end - start);
        if (!part.empty() && !(first && EqualNoCase(part, "Software"))) {
            if (!rel.empty())
                rel += '/';
            rel += part;
        }
        if (!part.empty())
            first = false;
        start = end + 1;
    }
    return rel + ".conf";
}

std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

} // namespace

std::vector<std::string> ProductSettings::CandidateFiles(std::string_view key)
{
    const std::string rel = RelativeFileForKey(key);
    std::vector<std::string> files;
    const std::string dirs = EnvOr("XDG_CONFIG_DIRS", "/etc/xdg");
    size_t start = 0;
    while (start <= dirs.size()) {
        auto end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        if (end > start)
            files.push_back(dirs.substr(start, end - start) + "/" + rel);
        start = end + 1;
    }
    const std::string home = EnvOr("HOME", "");
    const std::string userDir = EnvOr("XDG_CONFIG_HOME", home.empty() ? std::string() : home + "/.config");
    if (!userDir.empty())
        files.push_back(userDir + "/" + rel);
    return files;
}

std::optional<std::string> ProductSettings::ReadFile(const std::string& file, std::string_view name)
{
    const std::optional<std::string> text = ReadFileIfThere(file, kMaxSettingsFileBytes);
    if (!text)
        return std::nullopt;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';' || t[0] == '[')
            continue;
        const auto eq = t.find('=');
        if (eq == std::string::npos)
            continue;
        if (EqualNoCase(Trim(std::string_view(t).substr(0, eq)), name))
            return Trim(std::string_view(t).substr(eq + 1));
    }
    return std::nullopt;
}

std::string ProductSettings::DataRoot()
{
    const auto module = ModulePath();
    std::filesystem::path root = module.empty() ? std::filesystem::current_path() : module.parent_path().parent_path();
    root = (root / "share" / "kolgren-free").lexically_normal();
    std::string s = root.string();
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

std::optional<std::string> ProductSettings::DefaultValue(std::string_view name)
{
    if (EqualNoCase(name, "DATPath"))
        return DataRoot() + "DAT/";
    if (EqualNoCase(name, "IRPath"))
        return DataRoot() + "IR/";
    return std::nullopt;
}

std::optional<std::string> ProductSettings::Read(std::string_view key, std::string_view name)
{
    for (const auto& file : CandidateFiles(key)) {
        if (auto v = ReadFile(file, name))
            return v;
    }
    return DefaultValue(name);
}

} // namespace kg::platform
