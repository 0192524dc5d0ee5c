#include "ZVNFolderUtil.h"

#include "ZVNTextUtil.h"
#include "platform/XdgUserDirs.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string Home()
{
    return Env("HOME");
}

// The folder that `xdg-user-dir <kind>` reports: the XDG_<kind>_DIR entry of
// user-dirs.dirs, else the home folder.
std::string UserDir(const std::string& kind)
{
    std::string folder = kg::platform::ReadUserDir("XDG_" + kind + "_DIR", Home());
    return folder.empty() ? Home() : folder;
}

std::u16string Join(const std::u16string& base, const std::u16string& name)
{
    if (name.empty())
        return base;
    if (base.empty() || base.back() == u'/')
        return base + name;
    return base + u'/' + name;
}

} // namespace

std::u16string GetMyDocumentsFolder(const std::u16string& suffix)
{
    return Utf8ToWide(UserDir("DOCUMENTS")) + suffix;
}

std::u16string GetMyMusicFolder(const std::u16string& suffix)
{
    return Utf8ToWide(UserDir("MUSIC")) + suffix;
}

std::u16string GetLocalAppDataFolder(const std::u16string& name)
{
    std::string data = Env("XDG_DATA_HOME");
    if (data.empty() || data.front() != '/')
        data = Home() + "/.local/share";
    return Join(Join(Utf8ToWide(data), u"Zelvorn"), name);
}

int32_t CheckOrCreateFolder(const std::u16string& path, bool create)
{
    const std::filesystem::path folder(WideToUtf8(path));
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_directory(folder, ec))
        return -1;
    if (!create)
        return 3;
    if (folder.empty())
        return ENOENT;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return ec.value() ? ec.value() : 1;
    return std::filesystem::is_directory(folder, ec) ? 0 : ENOTDIR;
}
