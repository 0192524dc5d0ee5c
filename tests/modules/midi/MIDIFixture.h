/*
 * Sets up MIDI module tests on two broker sides. SetUp installs a fresh fake backend as the only
 * MIDI backend, puts a MidiGuiRecorder on the GUI side and a RecordingModule on the engine side
 * under kTarget, and builds a MIDI configuration with inputs on and outputs off, plus empty
 * control and note route lists. Tests fill routesCfg with AddRoute and Route, then call
 * StartRoutes and StartMidi to build and configure the modules. Drain delivers the engine queue
 * and then idles the GUI side, and Received reads the target's records after a drain.
 */
#pragma once
// The MIDI interface and the route modules on a real engine broker with a
// recording GUI side, a fake MIDI backend and a target module that records
// the parameter records it receives.
#include "CZVNConfigMessage.h"
#include "CZVNMIDICfg.h"
#include "CZVNMIDIControlRouteCfg.h"
#include "CZVNMIDIControlRoutes.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDIDeviceCfg.h"
#include "CZVNMIDIDevicesCfg.h"
#include "CZVNMIDIInterface.h"
#include "CZVNMIDINoteRoutesCfg.h"
#include "CZVNMIDIRoutes.h"
#include "CZVNMIDIRoutesCfg.h"
#include "MessagingFakes.h"
#include "midi/MidiBackend.h"
#include "midi/MidiFakeBackend.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace kgtest {

inline QCoreApplication& MidiApp()
{
    // Qt keeps references to argc and argv, so they are static and outlive the application, which
    // is created once and never deleted.
    static int argc = 1;
    static char name[] = "midi_module_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// The same string names the recording target module and is Route's default target address, so
// routes built with Route reach that recorder.
inline const std::string kTarget = "<dict><key>Target</key></dict>";
inline const std::string kMidiAddress = CZVNMIDIInterface::kName;

/** The GUI side's window: the error texts and the configurations sent to it. */
class MidiGuiRecorder : public CZVNModule {
public:
    explicit MidiGuiRecorder(std::shared_ptr<CZVNHostController> controller)
        : CZVNModule(std::move(controller), zvnevent::kRootAddress)
    {
        // The recorder listens for application events at the root address; error texts shown there
        // are collected in errors.
        AddEventName(zvnevent::kApplicationEvent);
        RegisterWithController(zvnevent::kGuiConnection);
    }
    ~MidiGuiRecorder() override { UnregisterFromController(); }
    void ShowErrorMessage(const std::string& text) override { errors.push_back(text); }
    std::vector<std::string> errors;
};

/** A GUI-side module of a given name: records the parameter records and
 *  the configuration messages addressed to it. */
class GuiPeer : public CZVNModule {
public:
    GuiPeer(std::shared_ptr<CZVNHostController> controller, const std::string& name)
        : CZVNModule(std::move(controller), name)
    {
        RegisterWithController(zvnevent::kGuiConnection);
    }
    ~GuiPeer() override { UnregisterFromController(); }
    void ProcessMessage(const std::shared_ptr<IZVNMessage>& message) override
    {
        // Only configuration messages are kept; any other message is dropped.
        if (auto config = std::dynamic_pointer_cast<CZVNConfigMessage>(message))
            configs.push_back(config);
    }
    int32_t SetParameter(const std::string&, int32_t index, double value) override
    {
        parameters.emplace_back(index, value);
        return 0;
    }
    std::vector<std::pair<int32_t, double>> parameters;
    std::vector<std::shared_ptr<CZVNConfigMessage>> configs;
};

/** A route configuration with the defaults and the given fields. */
inline std::shared_ptr<CZVNMIDIControlRouteCfg> Route(int32_t controller, int32_t parameter,
                                                      const std::string& target = kTarget)
{
    auto route = std::make_shared<CZVNMIDIControlRouteCfg>();
    route->SetDefaults();
    route->SetTargetAddress(target);
    route->SetControllerNumber(controller);
    route->SetControlledParameter(parameter);
    return route;
}

class MIDIFixture : public testing::Test {
protected:
    // The application exists before SetUp or any test body runs.
    MIDIFixture() { MidiApp(); }

    void SetUp() override
    {
        backend = std::make_shared<MidiFakeBackend>();
        SetMidiBackends({backend});
        gui = std::make_unique<MidiGuiRecorder>(sides.Gui());
        target = std::make_unique<RecordingModule>(sides.Engine(), kTarget, zvnevent::kEngineConnection);
        midiCfg = std::make_shared<CZVNMIDICfg>();
        midiCfg->SetDefaults();
        midiCfg->SetMidiInputsEnabled(true);
        midiCfg->SetMidiOutputsEnabled(false);
        routesCfg = std::make_shared<CZVNMIDIRoutesCfg>();
        routesCfg->SetControlRoutes(std::make_shared<CZVNMIDIControlRoutesCfg>());
        routesCfg->SetNoteRoutes(std::make_shared<CZVNMIDINoteRoutesCfg>());
    }
    void TearDown() override
    {
        // The modules are released before the backend list they were started with is reset.
        midi.reset();
        routes.reset();
        ResetMidiBackends();
    }

    /** Routes module configured with the routes given so far. */
    void StartRoutes()
    {
        routes = std::make_shared<CZVNMIDIRoutes>(sides.Engine(),
                                                  "<dict><key>Program</key><dict><key>MIDI Routes</key></dict></dict>");
        // An ASSERT failure here returns only from StartRoutes.
        ASSERT_EQ(routes->Configure(routesCfg), 0);
    }
    /** The MIDI interface configured, its devices opened and started. */
    void StartMidi(bool start = true)
    {
        midi = std::make_shared<CZVNMIDIInterface>(sides.Engine());
        ASSERT_EQ(midi->Configure(midiCfg), 0);
        midi->SetConfiguration(midiCfg);
        // With start false the devices are configured, but OnMIDIStart is not called.
        if (start)
            midi->OnMIDIStart();
    }
    void AddRoute(int32_t index, std::shared_ptr<CZVNMIDIControlRouteCfg> route)
    {
        // Overwrites any route already at that index; a route added before StartRoutes is in the
        // configuration the routes module is configured with.
        routesCfg->GetControlRoutes()->GetRoutes()[index] = std::move(route);
    }
    /** Delivers what the brokers queued. */
    void Drain()
    {
        sides.Engine()->ProcessQueues();
        sides.gui->Idle();
    }
    std::vector<std::tuple<std::string, int32_t, double>> Received()
    {
        Drain();
        // Records accumulate over the test; each call returns all of them so far.
        return target->parameters;
    }
    std::shared_ptr<CZVNMIDIDevicesCfg> Inputs() const { return midiCfg->GetMIDIInputs(); }

    // Declared first, so it is built before and destroyed after the modules that register on its
    // brokers.
    TwoSides sides;
    std::shared_ptr<MidiFakeBackend> backend;
    std::unique_ptr<MidiGuiRecorder> gui;
    std::unique_ptr<RecordingModule> target;
    std::shared_ptr<CZVNMIDICfg> midiCfg;
    std::shared_ptr<CZVNMIDIRoutesCfg> routesCfg;
    std::shared_ptr<CZVNMIDIRoutes> routes;
    std::shared_ptr<CZVNMIDIInterface> midi;
};

} // namespace kgtest
