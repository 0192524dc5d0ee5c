#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class CZVNASIOCfg;
class CZVNHostController;
class IZVNAudioProgram;
class CZVNHostPreferences;
class CZVNModule;

/** The engine modules, in the order the preferences module creates them. */
enum class ZVNEngineModule : size_t {
    VSTHost,
    TrackingTool,
    MIDIInterface,
    AudioInterface,
    Program,
    OfflineProcessor,
    Network,
    ApplicationState,
};
inline constexpr size_t kZVNEngineModuleCount = 8;

/** The key address (module name) of an engine module, e.g.
 *  "<dict><key>VST Host Configuration</key></dict>". */
const char* ZVNEngineModuleKeyAddress(ZVNEngineModule module);

/** What a maker gets to build one engine module. */
struct ZVNEngineModuleContext {
    std::shared_ptr<CZVNHostController> controller;
    /** The module's key address, its name. */
    std::string keyAddress;
    /** The preferences module that keeps the module (the audio module reads
     *  the current program from it). */
    CZVNHostPreferences* preferences = nullptr;
    /** The application's file path (UTF-8). */
    std::string applicationPath;
    /** Safe mode: the module must load no plug-in or outside library. */
    bool safeMode = false;
};

/** How the preferences module makes the engine modules: one maker per module
 *  (an empty maker, or one answering null, leaves that module out), plus the
 *  two audio-module operations the start-up and the shutdown need. Tests fill
 *  it with fakes; Default() holds the real modules of this build.
 *  [main thread] */
struct ZVNEngineModuleFactory {
    using Maker = std::function<std::shared_ptr<CZVNModule>(const ZVNEngineModuleContext&)>;

    std::array<Maker, kZVNEngineModuleCount> makers;
    /** Safe mode, in place of configuring the audio module: publish the
     *  driver list with the configuration, open no driver. */
    std::function<void(CZVNModule& audio, const std::shared_ptr<CZVNASIOCfg>& configuration)> refreshDriverList;
    /** Shutdown: stop the audio driver and close it. */
    std::function<void(CZVNModule& audio)> stopAudio;
    /** What the audio module runs each block, made from the program module. */
    std::function<std::shared_ptr<IZVNAudioProgram>(const std::shared_ptr<CZVNModule>& program)> audioProgram;

    Maker& operator[](ZVNEngineModule module) { return makers[size_t(module)]; }
    const Maker& operator[](ZVNEngineModule module) const { return makers[size_t(module)]; }

    /** The real modules of this build. */
    static ZVNEngineModuleFactory Default();
};
