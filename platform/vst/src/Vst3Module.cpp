/*
 * Loads VST 3 modules, keeping at most one live Vst3Module per resolved library file through a
 * registry of weak pointers. Open maps a bundle to its .so, checks that the file exists, returns a
 * still-live module for the same file, and otherwise constructs one. The constructor resolves the
 * exports, calls ModuleEntry and then GetPluginFactory. The destructor releases the factory before
 * calling ModuleExit.
 */
#include "vst/Vst3Module.h"

#include <map>

namespace kg::vst {

namespace fs = std::filesystem;

namespace {

constexpr char kArchitectureFolder[] = "x86_64-linux";

// Weak pointers keep the registry from holding modules alive; an expired entry stays in the map
// until lock() fails and the slot is overwritten.
std::map<std::string, std::weak_ptr<Vst3Module>>& LoadedModules()
{
    static std::map<std::string, std::weak_ptr<Vst3Module>> modules;
    return modules;
}

} // namespace

fs::path Vst3Module::LibraryPath(const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_directory(path, ec))
        return path;
    fs::path bundle = path;
    // A trailing separator leaves an empty filename: "/p/Foo.vst3/" becomes "/p/Foo.vst3", giving
    // "/p/Foo.vst3/Contents/x86_64-linux/Foo.so".
    if (bundle.filename().empty())
        bundle = bundle.parent_path();
    return bundle / "Contents" / kArchitectureFolder / (bundle.stem().string() + ".so");
}

std::shared_ptr<Vst3Module> Vst3Module::Open(const fs::path& path)
{
    const fs::path library = LibraryPath(path);
    std::error_code ec;
    if (!fs::exists(library, ec))
        throw kg::platform::SharedLibraryError("'" + path.string() + "' holds no Linux library (" + library.string() +
                                               " is missing)");
    // Different spellings of one file, relative or through links, resolve to the same key.
    const fs::path key = fs::weakly_canonical(library, ec);
    auto& loaded = LoadedModules();
    // operator[] inserts an empty weak entry when the key is new, and lock() on it yields null.
    if (auto existing = loaded[key.string()].lock())
        return existing;
    std::unique_ptr<kg::platform::SharedLibrary> opened = kg::platform::SharedLibrary::Open(library, "plug-in library");
    std::shared_ptr<Vst3Module> module(new Vst3Module(std::move(opened), path));
    // Registration happens only after the constructor returns, so a module whose construction
    // throws is never handed out.
    loaded[key.string()] = module;
    return module;
}

Vst3Module::Vst3Module(std::unique_ptr<kg::platform::SharedLibrary> library, fs::path path)
    : library_(std::move(library)), path_(std::move(path))
{
    auto factoryEntry = reinterpret_cast<vst3::GetFactoryProc>(library_->Symbol("GetPluginFactory"));
    if (factoryEntry == nullptr)
        throw kg::platform::SharedLibraryError("'" + path_.string() +
                                               "' is not a VST 3 module: it exports no GetPluginFactory");
    auto entry = reinterpret_cast<vst3::ModuleEntryProc>(library_->Symbol("ModuleEntry"));
    exit_ = reinterpret_cast<vst3::ModuleExitProc>(library_->Symbol("ModuleExit"));
    bool entered = true;
    if (entry != nullptr) {
        try {
            // An exception from ModuleEntry is treated the same as a false answer.
            entered = entry(library_->NativeHandle());
        } catch (...) {
            entered = false;
        }
    }
    if (!entered) {
        // Not entered: never left, and no factory is asked for.
        exit_ = nullptr;
        throw kg::platform::SharedLibraryError("'" + path_.string() + "' refused to start (ModuleEntry failed)");
    }
    try {
        factory_ = factoryEntry();
    } catch (...) {
        factory_ = nullptr;
    }
    if (factory_ == nullptr) {
        // A throwing constructor skips the destructor, so the module is left here; library_ then
        // closes the library as the members unwind.
        if (exit_ != nullptr)
            exit_();
        exit_ = nullptr;
        throw kg::platform::SharedLibraryError("'" + path_.string() + "' offers no plug-in factory");
    }
}

Vst3Module::~Vst3Module()
{
    // The factory is released before ModuleExit, and exceptions from ModuleExit are swallowed
    // because they cannot leave a destructor.
    if (factory_ != nullptr)
        factory_->release();
    if (exit_ != nullptr) {
        try {
            exit_();
        } catch (...) {
        }
    }
}

} // namespace kg::vst
