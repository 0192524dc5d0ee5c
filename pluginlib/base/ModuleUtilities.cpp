#include "ModuleUtilities.h"

#include "hostlibs/DigiExt.h"
#include "platform/ModulePath.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace {

constexpr uint16_t kVersion[4] = {KG_VERSION_MAJOR, KG_VERSION_MINOR, KG_VERSION_PATCH, 0};
constexpr const char* kLegalCopyright = "Copyright (C) Zelvorn";

bool IsOwnModule(const char* path)
{
    if (!path || !*path)
        return false;
    std::error_code ec;
    const auto own = kg::platform::ModulePath();
    // equivalent compares file identity, so a different path to the same file also matches; any
    // filesystem error counts as no match.
    return !own.empty() && std::filesystem::equivalent(own, path, ec) && !ec;
}

std::string ModuleFile(const void* address)
{
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return info.dli_fname;
}

} // namespace

bool GetFileVersion(const char* path, uint16_t version[4])
{
    if (!IsOwnModule(path))
        return false;
    std::copy(kVersion, kVersion + 4, version);
    return true;
}

bool GetModuleFileVersion(const void* addressInModule, uint16_t version[4])
{
    const std::string file = ModuleFile(addressInModule);
    return !file.empty() && GetFileVersion(file.c_str(), version);
}

bool GetLegalCopyright(const char* path, char* text, std::size_t capacity)
{
    if (!IsOwnModule(path) || !text || capacity == 0)
        return false;
    const std::size_t n = std::min(std::strlen(kLegalCopyright), capacity - 1);
    std::memcpy(text, kLegalCopyright, n);
    text[n] = 0;
    return true;
}

bool GetModuleLegalCopyright(const void* addressInModule, char* text, std::size_t capacity)
{
    const std::string file = ModuleFile(addressInModule);
    return !file.empty() && GetLegalCopyright(file.c_str(), text, capacity);
}

bool CopyResourceFromFile(const char* path, uint32_t type, uint16_t id, uint32_t* size, int32_t maxBytes,
                          void* destination)
{
    if (!path || !*path)
        return false;
    char name[257] = {};
    std::strncpy(name, path, 255);
    digiext::CToPascal(name);
    digiext::FileSpec spec{};
    if (digiext::MakeFileSpec(0, 0, reinterpret_cast<const uint8_t*>(name), &spec) != 0)
        return false;
    const int16_t previous = digiext::CurrentResFile();
    const int16_t file = digiext::OpenResFile(&spec);
    if (file <= 0)
        return false;
    digiext::UseResFile(file);
    bool found = false;
    const int16_t count = digiext::CountResources(type);
    for (int16_t i = 1; i <= count && !found; ++i) {
        digiext::Handle h = digiext::GetIndexedResource(type, i);
        int16_t resId = 0;
        digiext::GetResourceInfo(h, &resId, nullptr, nullptr);
        if (h && uint16_t(resId) == id) {
            const int32_t full = digiext::GetHandleSize(h);
            // At most maxBytes of the resource are copied, but its full size is reported; a
            // negative maxBytes copies nothing.
            const int32_t n = std::clamp(maxBytes, 0, full);
            if (n > 0 && destination)
                std::memcpy(destination, *h, size_t(n));
            if (size)
                *size = uint32_t(full);
            found = true;
        }
        digiext::ReleaseResource(h);
    }
    digiext::CloseResFile(file);
    // The resource file that was current before is made current again after closing, so the
    // caller's resource context is unchanged.
    digiext::UseResFile(previous);
    return found;
}
