#pragma once
#include "CZVNModule.h"
#include "IZVNAsioModuleSite.h"
#include "ZVNDefaultProgram.h"
#include "ZVNEngineModuleFactory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CZVNPreferencesCfg;

/** Owns the preference tree and its file, "Preferences.plist" in
 *  $XDG_DATA_HOME/Zelvorn/<application base name>/. At start it reads the file
 *  (defaults when there is none), settles the default folders, creates the
 *  engine modules in order (stopping at the first that fails), hands each its
 *  part of the tree and writes the file. A later tree sent to
 *  "<dict><key>Preferences</key></dict>" is handed out and saved the same
 *  way; destruction saves once more, stops the audio driver and releases the
 *  modules (state, network, offline processor, program, tracking tool, MIDI,
 *  audio, plug-in host).
 *
 *  A file that exists but does not read is renamed aside
 *  (ZVNKeepFileAside), the user is told, and the engine starts on defaults;
 *  when it cannot be moved, the preferences are not written at all. What
 *  interrupted saves of a process that no longer runs left beside the file
 *  is removed at start. A save that fails (a read-only file or folder, a
 *  full disk) keeps the old file, is told to the user and is recorded in
 *  the save outcome, which outlives the module.
 *
 *  It is the audio module's site: the driver callbacks reach the audio module
 *  through it, and the audio module takes the current program from it.
 *
 *  Threads: everything on the main thread, except GetEngineModule (any
 *  thread) and GetAsioInterface (any thread, lock-free: the audio module is
 *  set before its driver can start and cleared only after the driver was
 *  stopped and closed). */
class CZVNHostPreferences : public CZVNModule, public IZVNAsioModuleSite {
public:
    /** How the latest write of the preference file went. */
    struct SaveOutcome {
        /** The preference file; empty when none is written (see GetPreferenceFile). */
        std::string file;
        /** A write was attempted or refused. */
        bool attempted = false;
        /** The latest write did not reach the file; the old file is as it was. */
        bool failed = false;
        /** Why, in words for the user. */
        std::string reason;
    };

    CZVNHostPreferences(std::shared_ptr<CZVNHostController> controller, std::string name,
                        ZVNEngineModuleFactory factory = ZVNEngineModuleFactory::Default());
    ~CZVNHostPreferences() override;

    void SetApplicationPath(const std::string& path) { applicationPath_ = path; }
    const std::string& GetApplicationPath() const { return applicationPath_; }
    void SetSafeMode(bool safeMode) { safeMode_ = safeMode; }
    bool GetSafeMode() const { return safeMode_; }
    /** The effect the user interface hosts, asked once the plug-in host is
     *  configured: a stored current program that cannot host it is replaced
     *  by the default program (ReplaceUnusableProgram) before the program
     *  module is configured, so that a program about to be replaced is never
     *  loaded. Without one, or on an empty answer, the stored program stays.
     *  An effect the plug-in host lists no plug-in for (a mistyped name)
     *  replaces nothing either: the user is told "Cannot find plug-in:
     *  NAME!", the stored program is loaded as it is, and GetRefusedEffect
     *  names it. Set before Configure. */
    void SetHostedEffect(ZVNHostedEffect effect) { hostedEffect_ = std::move(effect); }

    /** Reads the file, settles the folders, creates the modules, hands out the
     *  tree and saves it. Answers 1 without a configuration or broker, the
     *  first non-zero answer of a module's configuration, else 0. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Keeps the tree, hands each module its part (not the audio and MIDI
     *  parts in safe mode) and writes the file. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;

    /** Creates and configures the engine modules in order; answers 0 or the
     *  first non-zero answer (later modules are then not created). */
    int32_t CreateEngineModules();

    /** The module of that kind, empty when it was not created. Any thread. */
    std::shared_ptr<CZVNModule> GetEngineModule(ZVNEngineModule module) const;
    /** The audio module; null when there is none. Any thread. */
    std::shared_ptr<CZVNAsioInterface> GetAsioInterface() const override { return asio_; }
    /** The current program as the audio module runs it. [main thread] */
    std::shared_ptr<IZVNAudioProgram> GetCurrentProgram() const override;

    /** The preference tree. */
    std::shared_ptr<CZVNPreferencesCfg> GetPreferences() const { return preferences_; }
    /** Full path of "Preferences.plist"; empty before Configure, and when an
     *  unreadable file could not be moved aside. */
    const std::string& GetPreferenceFile() const { return preferenceFile_; }
    /** The effect the user interface asked for that could not be found,
     *  so the stored program stayed (see SetHostedEffect); empty when the
     *  asked effect was taken or none was asked. */
    const std::string& GetRefusedEffect() const { return refusedEffect_; }
    /** Where an unreadable preference file was moved; empty when none was. */
    const std::string& GetKeptAsidePath() const { return keptAside_; }
    /** The outcome of the latest save, updated by every later one including
     *  the one at destruction; the holder may keep it beyond the module. */
    std::shared_ptr<const SaveOutcome> GetSaveOutcome() const { return saveOutcome_; }
    /** The folders the engine keeps its own files in: the preference folder
     *  and "Program Banks Directory" (once Configure has settled them). */
    std::vector<std::string> GetOwnFolders() const;

    /** Where the preferences of the application at `applicationPath` are
     *  kept: "Preferences.plist" in its folder of local application data. */
    static std::string PreferenceFileFor(const std::string& applicationPath);

    /** The plug-in folder installed with the application:
     *  <prefix>/lib/<name>/vst/ for an application at <prefix>/bin/<name>. */
    static std::string InstalledPlugInFolder(const std::string& applicationPath);

private:
    void LoadPreferenceFile();
    /** Writes the tree to the preference file; false when that failed (the
     *  user is told). */
    bool WritePreferenceFile();
    void Keep(ZVNEngineModule module, std::shared_ptr<CZVNModule> instance);
    void SendStartRequest(const char* address, const char* category, const char* id);
    /** Replaces the stored program for the effect the user interface hosts,
     *  when it is usable and can be found (see SetHostedEffect). */
    void TakeHostedEffect();

    ZVNEngineModuleFactory factory_;
    std::shared_ptr<CZVNPreferencesCfg> preferences_;
    std::string applicationPath_;
    bool safeMode_ = false;
    ZVNHostedEffect hostedEffect_;
    std::string refusedEffect_;
    std::string preferenceFile_;
    std::string keptAside_;
    std::string folder_;
    std::shared_ptr<SaveOutcome> saveOutcome_ = std::make_shared<SaveOutcome>();

    std::shared_ptr<CZVNAsioInterface> asio_;
    mutable std::shared_ptr<IZVNAudioProgram> audioProgram_;

    mutable std::mutex modulesMutex_;
    std::array<std::shared_ptr<CZVNModule>, kZVNEngineModuleCount> modules_;
};
