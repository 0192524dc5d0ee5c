#include "PresetFileLocation.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return "/";
}

std::string StripTrailingSlashes(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

/** The value of one entry of the XDG user folders file ("$HOME/..." or an
 *  absolute path in double quotes), or empty when absent or malformed. */
std::string ReadUserDir(const std::string& name)
{
    std::string configHome;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c != nullptr && c[0] == '/')
        configHome = c;
    else
        configHome = HomeFolder() + "/.config";

    std::ifstream file(configHome + "/user-dirs.dirs");
    std::string line;
    std::string found;
    while (std::getline(file, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        if (line.compare(start, name.size() + 1, name + "=") != 0)
            continue;
        std::string value = line.substr(start + name.size() + 1);
        if (value.size() < 2 || value.front() != '"')
            continue;
        const auto close = value.find('"', 1);
        if (close == std::string::npos)
            continue;
        value = value.substr(1, close - 1);
        if (value.rfind("$HOME", 0) == 0)
            value = HomeFolder() + value.substr(5);
        else if (value.empty() || value.front() != '/')
            continue;
        found = value; // the last assignment wins, as in a shell
    }
    return found;
}

} // namespace

std::string GetDocumentsFolder(bool user)
{
    std::string folder = ReadUserDir(user ? "XDG_DOCUMENTS_DIR" : "XDG_PUBLICSHARE_DIR");
    if (folder.empty())
        folder = user ? HomeFolder() : HomeFolder() + "/Public";
    return StripTrailingSlashes(folder);
}

std::string GetPresetFilePath(bool user)
{
    const std::string documents = GetDocumentsFolder(user);
    const std::string folder = documents + "/Zelvorn/PlugIn Presets/";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directory(documents + "/Zelvorn", ec);
        std::filesystem::create_directory(documents + "/Zelvorn/PlugIn Presets", ec);
    }
    return folder + kPresetFileName;
}
