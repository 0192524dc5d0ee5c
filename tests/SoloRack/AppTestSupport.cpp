/*
 * Implements the harness for the application tests. Recorder sorts each incoming message into its
 * seen list by runtime type. AppUnderTest builds a temporary folder, environment variables, an
 * engine connection and the application object. Start wires the two sides together, and teardown
 * removes the application before the engine.
 */
#include "AppTestSupport.h"

#include "CZVNConfigMessage.h"
#include "CZVNDataEvent.h"

#include <filesystem>

namespace soloracktest {

void Recorder::ProcessMessage(const std::shared_ptr<IZVNMessage>& message)
{
    // Events are tried first. A message that is neither an event nor a configuration message is
    // ignored and leaves seen unchanged.
    if (const auto* event = dynamic_cast<const CZVNEvent*>(message.get())) {
        seen.push_back(event->GetEventId());
        // Only data events carrying an int32 and pointer pair update lastPair; other events record
        // just their id.
        if (const auto* data = dynamic_cast<const CZVNDataEvent<std::pair<int32_t, void*>>*>(event))
            lastPair = data->GetValue();
    } else if (const auto* config = dynamic_cast<const CZVNConfigMessage*>(message.get())) {
        seen.push_back("config " + std::to_string(config->GetCommand()));
        lastData = config->GetData();
    }
}

// The environment variables are set before the connection and the application are constructed.
AppUnderTest::AppUnderTest(const std::string& platform)
{
    std::filesystem::create_directories(folder_.path() / "runtime");
    // The XDG runtime folder is expected to be reachable by its owner only.
    std::filesystem::permissions(folder_.path() / "runtime", std::filesystem::perms::owner_all);
    platform_ = std::make_unique<kgtest::ScopedEnv>("QT_QPA_PLATFORM", platform);
    runtime_ = std::make_unique<kgtest::ScopedEnv>("XDG_RUNTIME_DIR", folder_.folder() + "runtime");
    config_ = std::make_unique<kgtest::ScopedEnv>("XDG_CONFIG_HOME", folder_.folder() + "config");
    engine_ = std::make_unique<CZVNApplicationConnection>();
    app_ = std::make_unique<CZVNQtApplicationSoloRack>(argc_, argv_, 0x40703);
}

AppUnderTest::~AppUnderTest()
{
    // The application is removed from the engine's controller before the engine itself is
    // released.
    Stop();
    engine_.reset();
}

void AppUnderTest::Stop()
{
    // This makes a second Stop, or the destructor running after an explicit Stop, do nothing.
    if (!app_)
        return;
    engine_->GetController()->RemovePeer(app_.get());
    app_.reset();
}

void AppUnderTest::Start()
{
    // Each side is attached as the other's peer. The application starts with the engine's
    // configuration before the engine is started.
    engine_->AttachPeer(app_.get());
    app_->Start("/usr/bin/tonehost", false, engine_->GetConfiguration());
    app_->AttachPeer(engine_.get());
    engine_->Start("/usr/bin/tonehost", false);
}

} // namespace soloracktest
