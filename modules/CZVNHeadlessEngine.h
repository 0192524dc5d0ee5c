#pragma once
#include "CZVNHeadlessWindow.h"
#include "CZVNHostPreferences.h"
#include "ZVNDefaultProgram.h"
#include "ZVNEngineModuleFactory.h"

#include <cstdint>
#include <memory>
#include <string>

class CZVNApplicationConnection;
class CZVNHeadlessConnection;
class CZVNdeVarroHostApp;

/** The engine started as the application starts it, without a window: the
 *  engine connection with its root module (preferences, engine modules,
 *  program bank), a user-interface side (CZVNHeadlessConnection) attached as
 *  its peer, and the default program. The owner calls Tick about every 50 ms,
 *  as the application's idle timer does.
 *  Stop (or destruction) releases the user-interface side, then the engine,
 *  whose preferences module writes "Preferences.plist".
 *  [main thread: every method] */
class CZVNHeadlessEngine {
public:
    struct Options {
        /** The application's file path (UTF-8); its base name names the
         *  preferences folder, its folder holds the network library. */
        std::string applicationPath;
        bool safeMode = false;
        /** The hosted effect of the default program. */
        std::string effectName = kZVNDefaultEffectName;
        ZVNEngineModuleFactory factory = ZVNEngineModuleFactory::Default();
        /** The messages a window would show (see CZVNHeadlessWindow). */
        CZVNHeadlessWindow::MessageSink messages;
    };

    explicit CZVNHeadlessEngine(Options options);
    CZVNHeadlessEngine(const CZVNHeadlessEngine&) = delete;
    CZVNHeadlessEngine& operator=(const CZVNHeadlessEngine&) = delete;
    ~CZVNHeadlessEngine();

    /** Starts both sides, the engine with the stored program replaced by
     *  the default program when it cannot host the effect; answers the
     *  engine's start-up result (0 when every module started). An engine
     *  that did not start, or an effect the engine cannot find
     *  (CZVNHostPreferences::GetRefusedEffect), gets no default program: the
     *  stored program stays as it was, also in the file. Once only. */
    int32_t Start();
    /** Delivers what other threads queued for either side. */
    void Tick();
    /** Shuts both sides down (the preferences are written). */
    void Stop();
    /** How the latest write of the preference file went: after Stop, the
     *  write at shutdown. Null before Start. */
    std::shared_ptr<const CZVNHostPreferences::SaveOutcome> GetPreferencesSave() const { return preferencesSave_; }

    /** The root module; null before Start and after Stop. */
    CZVNdeVarroHostApp* GetRoot() const;
    CZVNApplicationConnection* GetEngineConnection() const { return engine_.get(); }
    CZVNHeadlessConnection* GetGuiConnection() const { return gui_.get(); }

private:
    Options options_;
    std::unique_ptr<CZVNApplicationConnection> engine_;
    std::unique_ptr<CZVNHeadlessConnection> gui_;
    std::shared_ptr<const CZVNHostPreferences::SaveOutcome> preferencesSave_;
};
