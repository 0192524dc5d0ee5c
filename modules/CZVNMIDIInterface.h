#pragma once
#include "CZVNModule.h"
#include "MIDIPortRecord.h"
#include "ZVNControlRouteTable.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CZVNMIDICfg;
class CZVNMIDIControlRoutesCfg;

namespace Zelvorn {

/** The MIDI interface module ("<dict><key>MIDI Interface Configuration</key>
 *  </dict>" on "Engine Connection", listening to "MIDIInterfaceEvent"). It
 *  opens the enabled MIDI input and output devices, keeps the device lists of
 *  its CZVNMIDICfg (devices matched by name), rescans every second, and turns
 *  control changes into parameter records of the current program's control
 *  routes, or into route settings while a route is being learned.
 *
 *  Threads: everything but MidiInProc, HandleShortMessage and
 *  RouteControlChange runs on the main thread (Qt timer, messages,
 *  configuration). Those three run on the MIDI backend's delivery thread,
 *  never inside an audio callback: they read an unchanging copy of the
 *  control routes (ZVNControlRouteTable) that the main thread replaces
 *  whole, and the learn flag and learning route id as atomics, and only
 *  queue parameter records on the brokers. The records are applied where the
 *  brokers drain their queues, between audio blocks. Closing a device waits
 *  for its callback to end, and only then is its port record freed. */
class CZVNMIDIInterface : public QObject, public CZVNModule {
    Q_OBJECT
public:
    static constexpr const char* kName = "<dict><key>MIDI Interface Configuration</key></dict>";
    static constexpr const char* kControlRoutesName =
        "<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Control Routes</key></dict></dict></dict>";
    /** Parameter indices of SetParameter. */
    enum : int32_t { kLearn = 3, kLearningRoute = 4, kInputsEnabled = 5, kOutputsEnabled = 6 };

    /** Registers and connects the scan timer; no learning route. [main thread] */
    explicit CZVNMIDIInterface(std::shared_ptr<CZVNHostController> controller, std::string name = kName);
    /** Stops the scan, closes every device, clears the learn flag. [main thread] */
    ~CZVNMIDIInterface() override;

    /** Keeps the configuration (starting the module with a broker: 0, else
     *  1), clears the learn flag and starts the one-second scan. No device
     *  is opened here. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** 3 learn on/off, 4 learning route (rounded), 5 inputs enabled, 6
     *  outputs enabled (5 and 6 reopen and publish only on a change; an
     *  unset value switched on is one). 1 without a configuration, else 0. */
    int32_t SetParameter(const std::string& connectionName, int32_t index, double value) override;
    /** Reopens every device (OpenDevices). */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** A change of the control routes (or of anything else) refreshes the
     *  routing copy; the control routes address fetches their configuration
     *  anew. */
    void OnModuleUpdate(const std::string& keyAddress) override;
    void OnMIDIStop() override;
    void OnMIDIStart() override;

    /** Keeps the configuration and reopens the devices: closes all, opens
     *  the enabled ones, publishes the lists (command 256), refreshes the
     *  routing copy (a route follows its named device to its new place, which
     *  is also sent to the route, as learning does) and starts the inputs
     *  again when they were meant to run. 1 when it is not a CZVNMIDICfg,
     *  else 0. */
    int32_t OpenDevices(std::shared_ptr<IZVNConfiguration> configuration);
    /** Starts every open input; 0 when the inputs run, 1 otherwise. */
    int32_t StartInputs();
    /** Stops and resets every open device; 1 without a configuration. */
    int32_t StopDevices();
    /** Stops, closes and frees every device. */
    void CloseDevices();
    /** Builds the routing copy from the control routes configuration
     *  (fetched from the broker first when `refetch` or none is held) and
     *  hands it to the input thread. */
    void RefreshControlRoutes(bool refetch = false);
    /** What route modules call after changing a route: refreshes the routing
     *  copy of the MIDI interface registered on `controller`, if any. */
    static void ControlRoutesChanged(const std::shared_ptr<CZVNHostController>& controller);
    /** The name of the input device listed at `index` by the MIDI interface
     *  registered on `controller`; empty when none is. [main thread] */
    static std::string InputDeviceNameOn(const std::shared_ptr<CZVNHostController>& controller, int32_t index);

    /** The input callback; `instance` is the MIDIPortRecord. [delivery thread] */
    static void MidiInProc(HMIDIIN device, uint32_t message, uintptr_t instance, uintptr_t param1, uintptr_t param2);
    /** Passes control changes (status 0xBn) to RouteControlChange, drops the
     *  rest. [delivery thread] */
    void HandleShortMessage(int32_t port, uint32_t packed);
    /** Routing, or learning while the learn flag is set. [delivery thread] */
    void RouteControlChange(int32_t port, int32_t channel, int32_t controller, int32_t value);

    int32_t GetLearningRouteId() const { return learningRouteId_.load(); }
    size_t GetInputPortCount() const { return inputPorts_.size(); }
    size_t GetOutputPortCount() const { return outputPorts_.size(); }
    /** The name of the input device listed at `index`; empty when none is.
     *  [main thread] */
    std::string InputDeviceName(int32_t index) const;
    /** The routing copy now in use. Any thread. */
    std::shared_ptr<const ZVNControlRouteTable> GetRouteTable() const;

public slots:
    /** Reopens when the number of devices differs from the last opening. */
    void ScanMidiDevices();

private:
    enum LearnState : int { kLearnOff = 0, kLearnOn = 1, kLearnUnset = 2 };

    void SetLearnFlag(bool on);
    void MirrorLearnFlag();
    struct PortDirection;

    void OpenInputs();
    void OpenOutputs();
    /** Lists the devices of one direction (stored entries matched by name)
     *  and opens the enabled ones; answers the number of devices listed. */
    uint32_t OpenPorts(const PortDirection& direction);
    void ReportDeviceError(const MIDIPortRecord& record);
    /** Where the input device `name` is listed now: at `stored` when that
     *  device has the name (two devices of one name keep their places), else
     *  the first place of that name; kZVNDeviceNotListed when none has it. */
    int32_t InputDevicePlace(const std::string& name, int32_t stored) const;
    /** Sends every route whose named device is listed at another place than
     *  its stored one that place ("Input Device", parameter 1). */
    void MoveRoutesToTheirDevices();

    std::shared_ptr<CZVNMIDICfg> midiConfiguration_;
    std::shared_ptr<CZVNMIDIControlRoutesCfg> controlRoutes_;
    std::vector<std::unique_ptr<MIDIPortRecord>> inputPorts_;
    std::vector<std::unique_ptr<MIDIPortRecord>> outputPorts_;
    // Device counts of the last opening, compared by the scan (a device
    // that failed to open is counted, so it is not retried every second).
    uint32_t listedInputs_ = 0;
    uint32_t listedOutputs_ = 0;
    // Whether MIDIStart asked for the inputs (a reopen restarts them).
    bool inputsWanted_ = false;
    QTimer scanTimer_;

    std::atomic<int32_t> learningRouteId_{-1};
    std::atomic<int> learnState_{kLearnOff};

    mutable std::mutex tableMutex_;
    std::shared_ptr<const ZVNControlRouteTable> table_;

    // What learning already sent for a route of a table, so that the
    // messages of one knob turn send each field once. Delivery threads only.
    struct LearnMemory {
        std::shared_ptr<const ZVNControlRouteTable> table;
        int32_t route = -1;
        int32_t port = 0;
        int32_t channel = 0;
        int32_t controller = 0;
    };
    std::mutex learnMutex_;
    LearnMemory learned_;
};

} // namespace Zelvorn

using Zelvorn::CZVNMIDIInterface;
