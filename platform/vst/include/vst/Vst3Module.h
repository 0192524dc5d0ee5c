#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "vst/Vst3Abi.h"
#include "platform/SharedLibrary.h"

namespace kg::vst {

/** One loaded VST 3 module: its library, entered once with ModuleEntry
 *  (given the loader's handle) before its factory is touched, and left
 *  once with ModuleExit after the factory is released, when the last user
 *  lets go. Opening a module that is already loaded answers the same object,
 *  so a library handle is never entered twice.
 *
 *  A module is a bundle NAME.vst3/Contents/x86_64-linux/NAME.so, or a plain
 *  NAME.vst3 file.
 *
 *  Threads: [main thread]. */
class Vst3Module {
public:
    /** Loads (or finds loaded) the module at `path`. Throws kg::platform::SharedLibraryError
     *  naming the file and the reason: no library in the bundle, the loader
     *  refused it, no GetPluginFactory, ModuleEntry answered false, or the
     *  factory is null. */
    static std::shared_ptr<Vst3Module> Open(const std::filesystem::path& path);
    /** The library file inside a bundle (the path itself for a plain file). */
    static std::filesystem::path LibraryPath(const std::filesystem::path& path);

    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    /** The module's factory, owned by this object. */
    vst3::IPluginFactory* Factory() const noexcept { return factory_; }
    /** The bundle (or file) path it was opened from. */
    const std::filesystem::path& Path() const noexcept { return path_; }

private:
    Vst3Module(std::unique_ptr<kg::platform::SharedLibrary> library, std::filesystem::path path);

    std::unique_ptr<kg::platform::SharedLibrary> library_;
    std::filesystem::path path_;
    vst3::ModuleExitProc exit_ = nullptr;
    vst3::IPluginFactory* factory_ = nullptr;
};

} // namespace kg::vst
