/*
 * Builds one test bench per test. The constructor starts the fake GUI connection and adds it as a
 * peer of the broker before creating the recording window and the host, so messages the host sends
 * during its set-up already have somewhere to go. The destructor undoes this in reverse order: it
 * drops the host first, then removes the GUI peer, so the host never outlives the path it reports
 * through.
 */
#pragma once
// An engine broker with a GUI side that records the error texts, and the
// plug-in host module registered under its name.
#include <memory>

#include "CZVNAudioPropertiesCfg.h"
#include "CZVNHostController.h"
#include "CZVNVSTHost.h"
#include "CZVNVSTHostCfg.h"
#include "IZVNPlugInHost.h"
#include "MessagingFakes.h"
#include "ZVNEventVocabulary.h"

namespace kgtest {

struct Vst2TestBench {
    FakeGuiConnection gui;
    std::shared_ptr<CZVNHostController> broker =
        std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController);
    // Sits at the GUI root address; tests read its errors to see which load failures the host
    // reported.
    std::unique_ptr<RecordingModule> window;
    std::shared_ptr<CZVNVSTHostCfg> configuration = std::make_shared<CZVNVSTHostCfg>();
    std::shared_ptr<CZVNVSTHost> host;

    Vst2TestBench()
    {
        gui.Start("", false, nullptr);
        broker->AddPeer(&gui);
        window =
            std::make_unique<RecordingModule>(gui.GetController(), zvnevent::kRootAddress, zvnevent::kGuiConnection);
        host = std::make_shared<CZVNVSTHost>(broker, kZVNPlugInHostName);
        host->SetConfiguration(configuration);
    }
    ~Vst2TestBench()
    {
        host.reset();
        broker->RemovePeer(&gui);
    }

    static CZVNAudioPropertiesCfg Properties(double rate, int32_t frames)
    {
        CZVNAudioPropertiesCfg properties;
        properties.SetSampleRate(rate);
        properties.SetBufferSize(frames);
        // The latencies are fixed at 32 and 48 frames, so only the rate and block size vary
        // between tests.
        properties.SetInputLatency(32);
        properties.SetOutputLatency(48);
        return properties;
    }
};

} // namespace kgtest
