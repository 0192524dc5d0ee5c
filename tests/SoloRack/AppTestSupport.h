#pragma once
#include "CZVNApplicationConnection.h"
#include "CZVNHostController.h"
#include "CZVNModule.h"
#include "CZVNQtApplicationSoloRack.h"
#include "TempDir.h"
#include "ZVNEventVocabulary.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace soloracktest {

/** The build tree: KG_BINARY_DIR, else the working folder (tests run there). */
inline std::string BinaryDir()
{
    const char* dir = std::getenv("KG_BINARY_DIR");
    return dir != nullptr ? dir : std::filesystem::current_path().string();
}

/** An engine-side module that writes down what reaches it: events as their
 *  id, configuration messages as "config <command>", parameter records as
 *  "<index>=<value>". */
class Recorder : public CZVNModule {
public:
    Recorder(std::shared_ptr<CZVNHostController> controller, const std::string& name,
             const std::vector<std::string>& categories = {})
        : CZVNModule(std::move(controller), name)
    {
        for (const std::string& category : categories)
            AddEventName(category);
        RegisterWithController(zvnevent::kEngineConnection);
    }
    ~Recorder() override { UnregisterFromController(); }

    void ProcessMessage(const std::shared_ptr<IZVNMessage>& message) override;
    int32_t SetParameter(const std::string&, int32_t index, double value) override
    {
        seen.push_back(std::to_string(index) + "=" + std::to_string(int(value)));
        return 0;
    }

    std::vector<std::string> seen;
    std::string lastData;
    std::pair<int32_t, void*> lastPair{};
};

/** The application object on the offscreen platform with temporary runtime
 *  and configuration folders, attached to a plain engine connection whose
 *  broker the tests register recorders with. */
class AppUnderTest {
public:
    /** `platform` is the Qt platform the application starts on (as
     *  QT_QPA_PLATFORM names it). */
    explicit AppUnderTest(const std::string& platform = "offscreen");
    ~AppUnderTest();

    /** Starts the user-interface side as the start function does. */
    void Start();
    /** Destroys the application object (and with it the main window), as
     *  the start function does after the event loop. */
    void Stop();
    CZVNQtApplicationSoloRack& App() { return *app_; }
    std::shared_ptr<CZVNHostController> Engine() { return engine_->GetController(); }
    const kgtest::TempDir& Folder() const { return folder_; }

private:
    kgtest::TempDir folder_;
    std::unique_ptr<kgtest::ScopedEnv> platform_;
    std::unique_ptr<kgtest::ScopedEnv> runtime_;
    std::unique_ptr<kgtest::ScopedEnv> config_;
    std::unique_ptr<CZVNApplicationConnection> engine_;
    std::unique_ptr<CZVNQtApplicationSoloRack> app_;
    int argc_ = 1;
    char name_[16] = "tonehost-test";
    char* argv_[2] = {name_, nullptr};
};

} // namespace soloracktest
