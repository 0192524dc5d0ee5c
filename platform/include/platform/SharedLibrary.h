#pragma once
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace kg::platform {

/** A failure to load a library, with a text for the user. */
class SharedLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/** One foreign library (a plug-in, the network library) opened with
 *  dlopen(RTLD_NOW | RTLD_LOCAL): every unresolved symbol shows at load
 *  time, and the library's symbols never satisfy another library's. The
 *  library is closed with the object. A bare file name is taken as a file in
 *  the current folder, never searched on the library path.
 *
 *  Threads: [main thread]; Symbol may be called from any thread while the
 *  object lives. */
class SharedLibrary {
public:
    /** Whether closing the library unmaps it. */
    enum class Unmap {
        OnClose,
        /** Never: for a library whose code may still run (an object it made)
         *  after the object is gone, or whose leaks must be reported by its
         *  name under AddressSanitizer. */
        Never,
    };

    /** Loads the file at `path`. Throws SharedLibraryError naming the file,
     *  as a `kind` ("plug-in library"), and the reason: "KIND 'PATH' does not
     *  exist", "KIND 'PATH' is not a file", or "cannot load KIND 'PATH': "
     *  and the loader's reason. */
    static std::unique_ptr<SharedLibrary> Open(const std::filesystem::path& path, const std::string& kind);
    /** Loads the file at `path` as the loader finds it, without checking it
     *  first. Null when the loader refuses it; `error` then holds the
     *  loader's reason. */
    static std::unique_ptr<SharedLibrary> Load(const std::filesystem::path& path, std::string& error,
                                               Unmap unmap = Unmap::OnClose);

    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    /** The address of an exported symbol; null when the library has none. */
    void* Symbol(const char* name) const noexcept;

    /** The loader's handle (what a VST 3 module's ModuleEntry is given). */
    void* NativeHandle() const noexcept { return handle_; }
    /** The path the library was opened from. */
    const std::filesystem::path& Path() const noexcept { return path_; }
    /** The file name without folder and extension ("MaBitcrush-vst"). */
    std::string BaseName() const;

private:
    SharedLibrary(void* handle, std::filesystem::path path);

    void* handle_;
    std::filesystem::path path_;
};

} // namespace kg::platform
