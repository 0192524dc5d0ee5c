#pragma once
#include "CZVNApplicationConnection.h"
#include "CZVNModule.h"
#include "ZVNDefaultProgram.h"
#include "ZVNEngineModuleFactory.h"

#include <cstdint>
#include <memory>
#include <string>

class CZVNApplicationCfg;
class CZVNHostPreferences;
class CZVNProgramManager;

/** The root of the engine's modules ("<dict></dict>" on "Engine
 *  Connection"). Configuring it starts the engine: the preferences module
 *  (which reads "Preferences.plist" and creates the engine modules in order),
 *  then the program manager with the last program bank; then it publishes the
 *  application configuration to the user interface (command 256). The first
 *  non-zero answer ends the start-up and is returned.
 *
 *  Destruction broadcasts "ModuleExit", then releases the program manager
 *  (which writes its bank) and the preferences module (which writes the
 *  preferences and stops the audio driver). [main thread] */
class CZVNdeVarroHostApp : public CZVNModule {
public:
    CZVNdeVarroHostApp(std::shared_ptr<CZVNHostController> controller, std::string name,
                       ZVNEngineModuleFactory factory = ZVNEngineModuleFactory::Default());
    ~CZVNdeVarroHostApp() override;

    /** The application's file path (UTF-8); its base name names the
     *  preferences folder. Set before Configure. */
    void SetApplicationPath(const std::string& path) { applicationPath_ = path; }
    /** Safe mode: no MIDI device or audio driver is opened, no plug-in or
     *  outside library is loaded. Set before Configure. */
    void SetSafeMode(bool safeMode) { safeMode_ = safeMode; }
    /** The effect the user interface hosts (see
     *  CZVNHostPreferences::SetHostedEffect). Set before Configure. */
    void SetHostedEffect(ZVNHostedEffect effect) { hostedEffect_ = std::move(effect); }

    /** Runs the start-up; answers 0 or the first non-zero answer. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Keeps the tree and hands "Preferences" and "Program Bank" on. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;

    /** What the engine connection makes its root module with: this class
     *  over `modules` and `hostedEffect`, given the application path and the
     *  safe-mode flag. The application hands it to its start function. */
    static CZVNApplicationConnection::RootModuleFactory RootFactory(
        ZVNEngineModuleFactory modules = ZVNEngineModuleFactory::Default(), ZVNHostedEffect hostedEffect = {});

    /** The answer of the last Configure (-1 before one ran). */
    int32_t GetStartResult() const { return startResult_; }
    /** Whether the start stopped at the stored current program, refused as
     *  one that can never sound: the program is what the user has to mend,
     *  and nothing should replace it. */
    bool StoredProgramRefused() const;
    std::shared_ptr<CZVNHostPreferences> GetPreferencesModule() const { return preferences_; }
    std::shared_ptr<CZVNProgramManager> GetProgramManager() const { return programManager_; }

private:
    int32_t StartEngine();

    ZVNEngineModuleFactory factory_;
    std::shared_ptr<CZVNApplicationCfg> application_;
    std::string applicationPath_;
    bool safeMode_ = false;
    ZVNHostedEffect hostedEffect_;
    int32_t startResult_ = -1;
    std::shared_ptr<CZVNHostPreferences> preferences_;
    std::shared_ptr<CZVNProgramManager> programManager_;
};
