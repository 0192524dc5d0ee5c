/*
 * Finds the documents folder from the XDG user folders, with fallbacks to the home folder, and
 * builds the preset file path under it. Two folders are created when missing, parent first. Errors
 * from the file system are swallowed here and surface only when the file is written.
 */
#include "PresetFileLocation.h"

#include "platform/XdgUserDirs.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string HomeFolder()
{
    // An empty HOME counts as unset. The password database comes next, and "/" is the last resort.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return "/";
}

std::string StripTrailingSlashes(std::string folder)
{
    // The size check keeps a lone "/" intact, while "/home/a//" becomes "/home/a".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::string GetDocumentsFolder(bool user)
{
    std::string folder = kg::platform::ReadUserDir(user ? "XDG_DOCUMENTS_DIR" : "XDG_PUBLICSHARE_DIR", HomeFolder());
    if (folder.empty())
        folder = user ? HomeFolder() : HomeFolder() + "/Public";
    return StripTrailingSlashes(folder);
}

std::string GetPresetFilePath(bool user)
{
    const std::string documents = GetDocumentsFolder(user);
    const std::string folder = documents + "/Zelvorn/PlugIn Presets/";
    std::error_code ec;
    // The error_code overloads never throw. create_directory makes only one level, so "Zelvorn"
    // must exist before its subfolder can be made.
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directory(documents + "/Zelvorn", ec);
        std::filesystem::create_directory(documents + "/Zelvorn/PlugIn Presets", ec);
    }
    return folder + kPresetFileName;
}
