#include "ZVNEngineModuleFactory.h"

#include "CZVNApplicationState.h"
#include "CZVNNetworkModule.h"
#include "CZVNTrackingTool.h"
#include "ZVNTextUtil.h"

const char* ZVNEngineModuleKeyAddress(ZVNEngineModule module)
{
    switch (module) {
    case ZVNEngineModule::VSTHost:
        return "<dict><key>VST Host Configuration</key></dict>";
    case ZVNEngineModule::TrackingTool:
        return "<dict><key>Tracking Tool Configuration</key></dict>";
    case ZVNEngineModule::MIDIInterface:
        return "<dict><key>MIDI Interface Configuration</key></dict>";
    case ZVNEngineModule::AudioInterface:
        return "<dict><key>ASIO Host Configuration</key></dict>";
    case ZVNEngineModule::Program:
        return "<dict><key>Current Program</key></dict>";
    case ZVNEngineModule::OfflineProcessor:
        return "<dict><key>Offline Processor</key></dict>";
    case ZVNEngineModule::Network:
        return "<dict><key>Network Configuration</key></dict>";
    case ZVNEngineModule::ApplicationState:
        return "<dict><key>Application Specific State</key></dict>";
    }
    return "";
}

ZVNEngineModuleFactory ZVNEngineModuleFactory::Default()
{
    ZVNEngineModuleFactory factory;
    factory[ZVNEngineModule::TrackingTool] = [](const ZVNEngineModuleContext& c) {
        return std::make_shared<CZVNTrackingTool>(c.controller, c.keyAddress);
    };
    factory[ZVNEngineModule::Network] = [](const ZVNEngineModuleContext& c) {
        auto network = std::make_shared<CZVNNetworkModule>(c.controller, c.keyAddress);
        // The library is taken from the application's own folder only.
        network->SetLibraryFolder(ExtractFolder(c.applicationPath));
        network->SetSafeMode(c.safeMode);
        return network;
    };
    factory[ZVNEngineModule::ApplicationState] = [](const ZVNEngineModuleContext& c) {
        return std::make_shared<CZVNApplicationState>(c.controller, c.keyAddress);
    };
    return factory;
}
