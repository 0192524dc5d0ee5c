/*
 * Wraps dlopen, dlsym and dlclose around one plug-in file. Open checks the file with
 * std::filesystem first, so a missing path or a folder gets its own message before the loader is
 * tried. Otherwise the dlerror text is included in the message. The object owns the handle and
 * closes it on destruction.
 */
#include "vst/VstLibrary.h"

#include <dlfcn.h>

namespace kg::vst {

namespace {

std::string LoaderError()
{
    const char* text = dlerror();
    return text != nullptr ? text : "unknown loader error";
}

} // namespace

std::unique_ptr<VstLibrary> VstLibrary::Open(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // The error_code overload turns an unreadable or missing path into this message instead of a
    // filesystem exception.
    if (ec || !std::filesystem::exists(status))
        throw VstLibraryError("plug-in library '" + path.string() + "' does not exist");
    if (!std::filesystem::is_regular_file(status))
        throw VstLibraryError("plug-in library '" + path.string() + "' is not a file");
    // A path without a folder would be looked up on the library search path.
    const std::filesystem::path file = path.has_parent_path() ? path : std::filesystem::path(".") / path;
    // Clears any earlier error text, so LoaderError reports this dlopen's failure.
    dlerror();
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw VstLibraryError("cannot load plug-in library '" + path.string() + "': " + LoaderError());
    return std::unique_ptr<VstLibrary>(new VstLibrary(handle, path));
}

VstLibrary::VstLibrary(void* handle, std::filesystem::path path) : handle_(handle), path_(std::move(path))
{
}

VstLibrary::~VstLibrary()
{
    // The handle is never null here, because Open throws before constructing on failure.
    dlclose(handle_);
}

void* VstLibrary::Symbol(const char* name) const noexcept
{
    return dlsym(handle_, name);
}

std::string VstLibrary::BaseName() const
{
    // Removes the folder and only the last extension: "a/b.x.so" gives "b.x".
    return path_.stem().string();
}

} // namespace kg::vst
