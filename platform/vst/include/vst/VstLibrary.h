#pragma once
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace kg::vst {

/** A failure to load a plug-in library, with a text for the user. */
class VstLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/** One plug-in library opened with dlopen(RTLD_NOW | RTLD_LOCAL): every
 *  unresolved symbol shows at load time, and the library's symbols never
 *  satisfy another library's. The library is closed with the object.
 *
 *  Threads: [main thread]; Symbol may be called from any thread while the
 *  object lives. */
class VstLibrary {
public:
    /** Loads the file at `path`. Throws VstLibraryError naming the file and
     *  the reason when it does not exist, is not a regular file, or the
     *  loader refuses it. A bare file name is taken as a file in the current
     *  folder, never searched on the library path. */
    static std::unique_ptr<VstLibrary> Open(const std::filesystem::path& path);

    ~VstLibrary();
    VstLibrary(const VstLibrary&) = delete;
    VstLibrary& operator=(const VstLibrary&) = delete;

    /** The address of an exported symbol; null when the library has none. */
    void* Symbol(const char* name) const noexcept;

    /** The loader's handle (what a VST 3 module's ModuleEntry is given). */
    void* NativeHandle() const noexcept { return handle_; }
    /** The path the library was opened from. */
    const std::filesystem::path& Path() const noexcept { return path_; }
    /** The file name without folder and extension ("MaBitcrush-vst"). */
    std::string BaseName() const;

private:
    VstLibrary(void* handle, std::filesystem::path path);

    void* handle_;
    std::filesystem::path path_;
};

} // namespace kg::vst
