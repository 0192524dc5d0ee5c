#pragma once
// Fake engine modules that record what reaches them, and a temporary home
// with its own XDG folders for the engine's files.
#include "CZVNModule.h"
#include "TempDir.h"
#include "ZVNEngineModuleFactory.h"
#include "ZVNEventVocabulary.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kgtest {

using CallLog = std::shared_ptr<std::vector<std::string>>;

inline bool Logged(const CallLog& log, const std::string& entry)
{
    return std::find(log->begin(), log->end(), entry) != log->end();
}

inline std::string ShortName(const std::string& keyAddress)
{
    const size_t start = keyAddress.find("<key>");
    const size_t end = keyAddress.find("</key>");
    return start == std::string::npos ? keyAddress : keyAddress.substr(start + 5, end - start - 5);
}

/** Records configure, set, start events and release under its short name. */
class FakeEngineModule : public CZVNModule {
public:
    FakeEngineModule(std::shared_ptr<CZVNHostController> controller, std::string name, CallLog log, int32_t answer)
        : CZVNModule(std::move(controller), std::move(name)), log_(std::move(log)), answer_(answer)
    {
        AddEventName(zvnevent::kMIDIInterfaceEvent);
        AddEventName(zvnevent::kAudioInterfaceEvent);
        RegisterWithController(zvnevent::kEngineConnection);
    }
    ~FakeEngineModule() override
    {
        UnregisterFromController();
        log_->push_back("release " + ShortName(GetName()));
    }
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override
    {
        log_->push_back("configure " + ShortName(GetName()));
        CZVNModule::Configure(std::move(configuration));
        return answer_;
    }
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override
    {
        log_->push_back("set " + ShortName(GetName()));
        CZVNModule::SetConfiguration(std::move(configuration));
    }
    void OnMIDIStart() override { log_->push_back("MIDIStart"); }
    void OnDriverStart() override { log_->push_back("DriverStart"); }

private:
    CallLog log_;
    int32_t answer_;
};

/** Every engine module a fake; the module at `failing` answers `answer`. */
inline ZVNEngineModuleFactory FakeFactory(const CallLog& log, int failing = -1, int32_t answer = 7)
{
    ZVNEngineModuleFactory factory;
    for (size_t i = 0; i < kZVNEngineModuleCount; ++i) {
        const int32_t result = int(i) == failing ? answer : 0;
        factory.makers[i] = [log, result](const ZVNEngineModuleContext& c) {
            return std::make_shared<FakeEngineModule>(c.controller, c.keyAddress, log, result);
        };
    }
    factory.refreshDriverList = [log](CZVNModule&, const std::shared_ptr<CZVNASIOCfg>&) {
        log->push_back("refresh driver list");
    };
    factory.stopAudio = [log](CZVNModule&) { log->push_back("stop audio"); };
    return factory;
}

/** A home folder of its own: HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point
 *  into a temporary folder; the application lives at <prefix>/bin/tonehost. */
struct TempHome {
    TempDir dir;
    ScopedEnv home{"HOME", dir.folder() + "home"};
    ScopedEnv data{"XDG_DATA_HOME", dir.folder() + "data"};
    ScopedEnv config{"XDG_CONFIG_HOME", dir.folder() + "config"};
    std::string applicationPath = dir.folder() + "prefix/bin/tonehost";
    std::string preferenceFile = dir.folder() + "data/Zelvorn/tonehost/Preferences.plist";
};

} // namespace kgtest
