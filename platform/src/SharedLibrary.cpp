#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace kg::platform {

namespace {

std::string LoaderError()
{
    const char* text = dlerror();
    return text != nullptr ? text : "unknown loader error";
}

} // namespace

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::filesystem::path& path, const std::string& kind)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        throw SharedLibraryError(kind + " '" + path.string() + "' does not exist");
    if (!std::filesystem::is_regular_file(status))
        throw SharedLibraryError(kind + " '" + path.string() + "' is not a file");
    std::string error;
    std::unique_ptr<SharedLibrary> library = Load(path, error);
    if (!library)
        throw SharedLibraryError("cannot load " + kind + " '" + path.string() + "': " + error);
    return library;
}

std::unique_ptr<SharedLibrary> SharedLibrary::Load(const std::filesystem::path& path, std::string& error, Unmap unmap)
{
    // A path without a folder would be looked up on the library search path.
    const std::filesystem::path file = path.has_parent_path() ? path : std::filesystem::path(".") / path;
    dlerror();
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | (unmap == Unmap::Never ? RTLD_NODELETE : 0));
    if (handle == nullptr) {
        error = LoaderError();
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, path));
}

SharedLibrary::SharedLibrary(void* handle, std::filesystem::path path) : handle_(handle), path_(std::move(path))
{
}

SharedLibrary::~SharedLibrary()
{
    dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* name) const noexcept
{
    return dlsym(handle_, name);
}

std::string SharedLibrary::BaseName() const
{
    return path_.stem().string();
}

} // namespace kg::platform
