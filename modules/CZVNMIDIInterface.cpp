/*
 * Opens the Windows MIDI input and output devices listed in a CZVNMIDICfg, rebuilds those lists by
 * product name on each opening, and turns incoming control changes into parameter records for the
 * control routes. Configure starts a one-second timer whose ScanMidiDevices calls OpenDevices when
 * a device count changes. OpenDevices closes everything, runs OpenPorts for each direction,
 * publishes the lists, rebuilds the routing table and restarts inputs that MIDIStart asked for.
 * The driver callback MidiInProc reaches HandleShortMessage and RouteControlChange, which read the
 * table swapped under tableMutex_ and the atomic learn state. While learning, they send the
 * learning route's device, channel and controller instead of routing.
 */
#include "CZVNMIDIInterface.h"

#include "CZVNHostController.h"
#include "CZVNMIDICfg.h"
#include "CZVNMIDIControlRoute.h"
#include "CZVNMIDIControlRouteCfg.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDIDeviceCfg.h"
#include "CZVNMIDIDevicesCfg.h"
#include "IZVNAudioPlugIn.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"
#include "ZVNRecordValue.h"
#include "ZVNTextUtil.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <limits>

namespace Zelvorn {

namespace {

// Period of the scan timer, which Configure starts; the first tick after Configure is also what
// first opens devices when the lists start empty.
constexpr int kScanMilliseconds = 1000;

// Looks the text up under the "CZVNMIDIInterface" translation context and returns it as a UTF-8
// std::string.
std::string Translate(const char* text)
{
    return QCoreApplication::translate("CZVNMIDIInterface", text).toStdString();
}

// An unset tribool is neither true nor false here, so each caller decides what unset means.
bool IsTrue(ZVNTribool value)
{
    return !ZVNIsUnset(value) && bool(value);
}

bool IsFalse(ZVNTribool value)
{
    return !ZVNIsUnset(value) && !bool(value);
}

// Reads at most kMidiProductNameLength UTF-16 units and stops at the first NUL, so a name that
// fills the buffer without a terminator is still bounded.
std::string ProductName(const char16_t* name)
{
    std::u16string wide;
    for (int i = 0; i < kMidiProductNameLength && name[i] != u'\0'; ++i)
        wide.push_back(name[i]);
    return WideToUtf8(wide);
}

/** The product name of device `index` of one direction; false when the
 *  driver gives no capabilities. */
template <typename Caps, MMRESULT (*GetCaps)(uintptr_t, Caps*, uint32_t)>
bool DeviceName(uint32_t index, std::string& name)
{
    Caps caps{};
    if (GetCaps(index, &caps, sizeof(caps)) != MMSYSERR_NOERROR)
        return false;
    name = ProductName(caps.szPname);
    return true;
}

/** The first entry of `previous` named `name`, else a new one with the
 *  defaults (enabled, tempo 120). */
std::shared_ptr<CZVNMIDIDeviceCfg> MatchDevice(const ZVNObjectMap& previous, const std::string& name)
{
    // The first match by name wins, so devices that share a product name get the same stored entry
    // object and share its settings.
    for (const auto& [index, entry] : previous)
        if (auto device = std::dynamic_pointer_cast<CZVNMIDIDeviceCfg>(entry);
            device && device->GetDeviceName() == name)
            return device;
    auto device = std::make_shared<CZVNMIDIDeviceCfg>();
    device->SetDefaults();
    return device;
}

// Creates the list through the reference, so the configuration's own slot holds the new list and
// later readers such as InputDeviceName see it.
std::shared_ptr<CZVNMIDIDevicesCfg> DeviceList(std::shared_ptr<CZVNMIDIDevicesCfg>& list)
{
    if (!list)
        list = std::make_shared<CZVNMIDIDevicesCfg>();
    return list;
}

} // namespace

CZVNMIDIInterface::CZVNMIDIInterface(std::shared_ptr<CZVNHostController> controller, std::string name)
    : QObject(nullptr), CZVNModule(std::move(controller), std::move(name)), scanTimer_(this)
{
    // The timer only fires once Configure starts it.
    connect(&scanTimer_, &QTimer::timeout, this, &CZVNMIDIInterface::ScanMidiDevices);
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kMIDIInterfaceEvent});
}

CZVNMIDIInterface::~CZVNMIDIInterface()
{
    // Unregisters first so no message arrives during teardown, and stops the timer so a scan
    // cannot reopen devices. Closing then waits for callbacks before the records go, and clearing
    // the learn flag last also writes false into the configuration.
    UnregisterFromController();
    scanTimer_.stop();
    CloseDevices();
    SetLearnFlag(false);
}

int32_t CZVNMIDIInterface::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = CZVNModule::Configure(configuration);
    // A configuration of another type leaves midiConfiguration_ null, after which SetParameter and
    // StartInputs answer 1.
    midiConfiguration_ = std::dynamic_pointer_cast<CZVNMIDICfg>(configuration);
    SetLearnFlag(false);
    RefreshControlRoutes(true);
    // With inputs enabled and two devices present, the first tick compares 2 with listedInputs_ 0
    // and opens them.
    scanTimer_.start(kScanMilliseconds);
    return result;
}

void CZVNMIDIInterface::SetLearnFlag(bool on)
{
    // Stored in the configuration as well, so MirrorLearnFlag can read it back after a reopen.
    if (midiConfiguration_)
        midiConfiguration_->SetSynchronizationOn(on);
    learnState_.store(on ? kLearnOn : kLearnOff);
    if (!on)
        learningRouteId_.store(-1);
}

void CZVNMIDIInterface::MirrorLearnFlag()
{
    // No configuration counts as off. An unset flag becomes kLearnUnset, in which
    // RouteControlChange neither routes nor learns.
    const ZVNTribool flag = midiConfiguration_ ? midiConfiguration_->GetSynchronizationOn() : ZVNTribool(false);
    learnState_.store(IsTrue(flag) ? kLearnOn : IsFalse(flag) ? kLearnOff : kLearnUnset);
}

int32_t CZVNMIDIInterface::SetParameter(const std::string&, int32_t index, double value)
{
    if (!midiConfiguration_)
        return 1;
    switch (index) {
    case kLearn:
        SetLearnFlag(value != 0.0);
        break;
    case kLearningRoute: {
        int32_t route = 0;
        // The 0.5 makes the conversion round. When the conversion fails, the learning route id
        // keeps its old value.
        if (ZVNRecordValueToInt32(value + 0.5, route))
            learningRouteId_.store(route);
        break;
    }
    case kInputsEnabled:
    case kOutputsEnabled: {
        // A reference into the configuration, so the assignment below writes the stored value
        // itself.
        ZVNTribool& stored = index == kInputsEnabled ? midiConfiguration_->GetMidiInputsEnabled()
                                                     : midiConfiguration_->GetMidiOutputsEnabled();
        const bool wanted = value != 0.0;
        // The same value is no change. An unset value (a configuration that
        // never stored one) switched on is one, so a fresh configuration
        // opens its devices; switched off it stays unset (nothing is open).
        if (ZVNIsUnset(stored) ? !wanted : bool(stored) == wanted)
            break;
        stored = wanted;
        // Reopens both directions, not just the one that changed.
        OpenDevices(midiConfiguration_);
        break;
    }
    default:
        break;
    }
    return 0;
}

void CZVNMIDIInterface::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    OpenDevices(std::move(configuration));
}

int32_t CZVNMIDIInterface::OpenDevices(std::shared_ptr<IZVNConfiguration> configuration)
{
    // The base keeps the configuration even when the cast below fails.
    CZVNModule::SetConfiguration(configuration);
    midiConfiguration_ = std::dynamic_pointer_cast<CZVNMIDICfg>(configuration);
    if (!midiConfiguration_)
        return 1;
    // CloseDevices stops the inputs and so sets Running false, which lets StartInputs below really
    // start the new ports.
    CloseDevices();
    // The learn state follows the new configuration's stored flag.
    MirrorLearnFlag();
    if (IsTrue(midiConfiguration_->GetMidiInputsEnabled()))
        OpenInputs();
    if (IsTrue(midiConfiguration_->GetMidiOutputsEnabled()))
        OpenOutputs();
    // Published after both lists are rebuilt, so receivers see the new places.
    SendConfigMessage(GetName(), 256, midiConfiguration_);
    // The devices may stand elsewhere in the list now.
    RefreshControlRoutes();
    // Runs after the refresh because both use InputDevicePlace on the lists rebuilt above.
    MoveRoutesToTheirDevices();
    // A reopen (a device plugged in or out, a device enabled) keeps running
    // inputs running.
    if (inputsWanted_)
        StartInputs();
    return 0;
}

/** What opening the devices of one direction differs in. */
struct CZVNMIDIInterface::PortDirection {
    std::shared_ptr<CZVNMIDIDevicesCfg>& list;
    // midiInGetNumDevs or midiOutGetNumDevs.
    uint32_t (*count)();
    /** The device's product name; false when the driver gives no capabilities. */
    bool (*productName)(uint32_t index, std::string& name);
    // Opens device `index` and stores its handle in the record; the result is checked by
    // OpenPorts.
    MMRESULT (*open)(uint32_t index, MIDIPortRecord& record);
    /** The end of the message for a device that does not open, translated. */
    std::string failure;
    std::vector<std::unique_ptr<MIDIPortRecord>>& ports;
};

uint32_t CZVNMIDIInterface::OpenPorts(const PortDirection& direction)
{
    auto list = DeviceList(direction.list);
    // Copied before the live map is cleared, so stored settings can still be matched by name.
    const ZVNObjectMap previous = list->GetDevices();
    ZVNObjectMap& live = list->GetDevices();
    live.clear();
    uint32_t index = 0;
    // Counts every device, also those skipped. With three devices where device 1 gives no
    // capabilities, the live keys are 0 and 2 and the answer is 3.
    for (; index < direction.count(); ++index) {
        std::string name;
        // A skipped device gets no entry, so list keys can have gaps.
        if (!direction.productName(index, name))
            continue;
        auto entry = MatchDevice(previous, name);
        // A disabled device stays listed with its stored settings but is not opened.
        if (!IsTrue(entry->GetEnabled())) {
            live[int32_t(index)] = entry;
            continue;
        }
        // The record lives on the heap, so the address passed to the driver as callback instance
        // stays fixed while the vector grows.
        auto record = std::make_unique<MIDIPortRecord>();
        record->deviceIndex = int32_t(index);
        record->owner = this;
        record->deviceName = name;
        const MMRESULT result = direction.open(index, *record);
        // A device the driver reports as already allocated is listed and kept, with no error
        // message.
        if (result != MMSYSERR_NOERROR && result != MMSYSERR_ALLOCATED) {
            PostErrorToGui(Translate("Can't initialize ") + name + direction.failure);
            continue; // the record goes with this scope
        }
        // Sets the name on a new default entry, so a later reopen can match it.
        entry->SetDeviceName(name);
        live[int32_t(index)] = entry;
        direction.ports.push_back(std::move(record));
    }
    return index;
}

void CZVNMIDIInterface::OpenInputs()
{
    // MIDI_IO_STATUS makes the driver also deliver MIM_MOREDATA; the record's address comes back
    // as the callback instance.
    const PortDirection inputs{midiConfiguration_->GetMIDIInputs(),
                               midiInGetNumDevs,
                               DeviceName<MIDIINCAPSW, midiInGetDevCapsW>,
                               [](uint32_t index, MIDIPortRecord& record) {
                                   return midiInOpen(&record.input, index, reinterpret_cast<uintptr_t>(&MidiInProc),
                                                     reinterpret_cast<uintptr_t>(&record),
                                                     CALLBACK_FUNCTION | MIDI_IO_STATUS);
                               },
                               Translate(" Input MIDI device!"),
                               inputPorts_};
    // ScanMidiDevices compares this count with the driver's current one.
    listedInputs_ = OpenPorts(inputs);
}

void CZVNMIDIInterface::OpenOutputs()
{
    // Outputs open with no callback; they are only reset and closed here.
    const PortDirection outputs{
        midiConfiguration_->GetMIDIOutputs(),
        midiOutGetNumDevs,
        DeviceName<MIDIOUTCAPSW, midiOutGetDevCapsW>,
        [](uint32_t index, MIDIPortRecord& record) { return midiOutOpen(&record.output, index, 0, 0, 0); },
        Translate(" Output MIDI device!"),
        outputPorts_};
    listedOutputs_ = OpenPorts(outputs);
}

int32_t CZVNMIDIInterface::StartInputs()
{
    if (!midiConfiguration_)
        return 1;
    // Set before the Running check, so a later reopen restarts inputs even when they already ran.
    inputsWanted_ = true;
    // Running means already started, which avoids a second midiInStart on the same ports.
    if (IsTrue(midiConfiguration_->GetRunning()))
        return 0;
    for (const auto& record : inputPorts_) {
        if (!record->input)
            continue;
        if (const MMRESULT result = midiInStart(record->input); result != MMSYSERR_NOERROR) {
            char text[512];
            std::snprintf(text, sizeof(text),
                          Translate("Error %d while starting input MIDI port: %d, device name: %s !").c_str(),
                          int(result), int(record->deviceIndex), record->deviceName.c_str());
            PostErrorToGui(text);
        } else {
            // One input that starts is enough. With two inputs where one fails, the error is
            // posted and the answer is still 0.
            midiConfiguration_->SetRunning(true);
        }
    }
    return IsTrue(midiConfiguration_->GetRunning()) ? 0 : 1;
}

int32_t CZVNMIDIInterface::StopDevices()
{
    if (!midiConfiguration_)
        return 1;
    // An unset Running still stops the devices; only an explicit false skips this.
    if (IsFalse(midiConfiguration_->GetRunning()))
        return 0;
    for (const auto& record : inputPorts_) {
        if (record->input) {
            // midiInReset after midiInStop returns any buffers still pending.
            midiInStop(record->input);
            midiInReset(record->input);
        }
    }
    for (const auto& record : outputPorts_)
        if (record->output)
            midiOutReset(record->output);
    midiConfiguration_->SetRunning(false);
    return 0;
}

void CZVNMIDIInterface::CloseDevices()
{
    // StopDevices needs the configuration for its Running flag; without one the ports are closed
    // without being stopped first.
    if (midiConfiguration_)
        StopDevices();
    // midiInClose returns once no callback of the device runs any more, so
    // each record is freed after the last callback that could read it.
    for (const auto& record : inputPorts_)
        if (record->input)
            midiInClose(record->input);
    for (const auto& record : outputPorts_)
        if (record->output)
            midiOutClose(record->output);
    inputPorts_.clear();
    outputPorts_.clear();
}

void CZVNMIDIInterface::OnMIDIStop()
{
    // Cleared so a reopen from the scan does not restart inputs that MIDIStop ended.
    inputsWanted_ = false;
    StopDevices();
}

void CZVNMIDIInterface::OnMIDIStart()
{
    // Refetches only when no control routes configuration is held.
    RefreshControlRoutes(!controlRoutes_);
    StartInputs();
}

void CZVNMIDIInterface::ScanMidiDevices()
{
    if (!midiConfiguration_)
        return;
    // A direction that is not enabled never triggers a reopen. Plugging a third device in after
    // two were listed gives 3 != 2 and reopens both directions.
    const bool inputs = IsTrue(midiConfiguration_->GetMidiInputsEnabled()) && midiInGetNumDevs() != listedInputs_;
    const bool outputs = IsTrue(midiConfiguration_->GetMidiOutputsEnabled()) && midiOutGetNumDevs() != listedOutputs_;
    if (inputs || outputs)
        OpenDevices(midiConfiguration_);
}

void CZVNMIDIInterface::OnModuleUpdate(const std::string& keyAddress)
{
    // Any update rebuilds the table; only the control routes address fetches the configuration
    // again.
    RefreshControlRoutes(keyAddress == kControlRoutesName);
}

void CZVNMIDIInterface::RefreshControlRoutes(bool refetch)
{
    const auto controller = GetController();
    // Without a controller the held configuration is kept.
    if ((refetch || !controlRoutes_) && controller)
        controlRoutes_ =
            std::dynamic_pointer_cast<CZVNMIDIControlRoutesCfg>(controller->GetConfiguration(kControlRoutesName));
    std::shared_ptr<const ZVNControlRouteTable> table;
    if (controlRoutes_) {
        // -1 when the target is not found or is not an IZVNAudioPlugIn.
        const auto count = [&controller](const std::string& target) -> int32_t {
            IZVNModule* module = controller ? controller->FindModule(target) : nullptr;
            auto* unit = dynamic_cast<IZVNAudioPlugIn*>(module);
            return unit ? unit->GetParameterCount() : -1;
        };
        const auto place = [this](const std::string& name, int32_t stored) { return InputDevicePlace(name, stored); };
        // Built before the lock, so a delivery thread waits only for the pointer swap.
        table = std::make_shared<const ZVNControlRouteTable>(*controlRoutes_, count, place);
    }
    // The previous table is moved out under the lock and released after it, outside the critical
    // section. A delivery thread holding its own copy keeps that table alive. With no control
    // routes, table_ becomes null and routing stops.
    std::shared_ptr<const ZVNControlRouteTable> old;
    {
        std::lock_guard<std::mutex> lock(tableMutex_);
        old = std::move(table_);
        table_ = std::move(table);
    }
}

void CZVNMIDIInterface::MoveRoutesToTheirDevices()
{
    if (!controlRoutes_)
        return;
    // Written as learning writes a route: the route module stores the new
    // place and the routes dialog shows the device the route follows.
    for (const auto& [index, entry] : controlRoutes_->GetRoutes()) {
        const auto route = std::dynamic_pointer_cast<CZVNMIDIControlRouteCfg>(entry);
        // Routes without a stored device or device name are left alone.
        if (!route || route->GetInputDevice() < 0 || route->GetInputDeviceName().empty())
            continue;
        const int32_t place = InputDevicePlace(route->GetInputDeviceName(), route->GetInputDevice());
        // Only a place of 0 or more that differs from the stored one is sent.
        if (place >= 0 && place != route->GetInputDevice())
            SendParameter(MakeControlRouteKeyAddress(index), CZVNMIDIControlRoute::kInputDevice, double(place));
    }
}

void CZVNMIDIInterface::ControlRoutesChanged(const std::shared_ptr<CZVNHostController>& controller)
{
    if (!controller)
        return;
    // Another module type under kName gives null, and nothing is refreshed.
    if (auto* midi = dynamic_cast<CZVNMIDIInterface*>(controller->FindModule(kName)))
        midi->RefreshControlRoutes(true);
}

std::string CZVNMIDIInterface::InputDeviceNameOn(const std::shared_ptr<CZVNHostController>& controller,
                                                 int32_t index)
{
    const auto* midi = controller ? dynamic_cast<const CZVNMIDIInterface*>(controller->FindModule(kName)) : nullptr;
    return index >= 0 && midi ? midi->InputDeviceName(index) : std::string();
}

std::string CZVNMIDIInterface::InputDeviceName(int32_t index) const
{
    const auto inputs = midiConfiguration_ ? midiConfiguration_->GetMIDIInputs() : nullptr;
    if (!inputs)
        return {};
    // Keys are device indices, so an index in a gap, for a device that gave no capabilities, gives
    // an empty name.
    const auto found = inputs->GetDevices().find(index);
    const auto device =
        found == inputs->GetDevices().end() ? nullptr : std::dynamic_pointer_cast<CZVNMIDIDeviceCfg>(found->second);
    return device ? device->GetDeviceName() : std::string();
}

int32_t CZVNMIDIInterface::InputDevicePlace(const std::string& name, int32_t stored) const
{
    const auto inputs = midiConfiguration_ ? midiConfiguration_->GetMIDIInputs() : nullptr;
    if (!inputs)
        return kZVNDeviceNotListed;
    int32_t first = kZVNDeviceNotListed;
    // With "A" listed at 0 and 2, a stored 2 gives 2 and a stored 5 gives the first "A" met.
    for (const auto& [index, entry] : inputs->GetDevices()) {
        const auto device = std::dynamic_pointer_cast<CZVNMIDIDeviceCfg>(entry);
        if (!device || device->GetDeviceName() != name)
            continue;
        if (index == stored)
            return stored;
        if (first == kZVNDeviceNotListed)
            first = index;
    }
    return first;
}

std::shared_ptr<const ZVNControlRouteTable> CZVNMIDIInterface::GetRouteTable() const
{
    std::lock_guard<std::mutex> lock(tableMutex_);
    return table_;
}

void CZVNMIDIInterface::MidiInProc(HMIDIIN, uint32_t message, uintptr_t instance, uintptr_t param1, uintptr_t)
{
    // The record's address given to midiInOpen as the instance.
    auto* record = reinterpret_cast<MIDIPortRecord*>(instance);
    if (!record)
        return;
    switch (message) {
    case MIM_DATA:
    case MIM_MOREDATA:
        if (record->owner)
            record->owner->HandleShortMessage(record->deviceIndex, uint32_t(param1));
        break;
    case MIM_ERROR:
        if (record->owner)
            record->owner->ReportDeviceError(*record);
        break;
    default:
        break;
    }
}

void CZVNMIDIInterface::ReportDeviceError(const MIDIPortRecord& record)
{
    char text[512];
    std::snprintf(text, sizeof(text), Translate("MIDI System Error in %s input procedure!").c_str(),
                  record.deviceName.c_str());
    PostErrorToGui(text);
}

void CZVNMIDIInterface::HandleShortMessage(int32_t port, uint32_t packed)
{
    // Status is the low byte, the controller number the next and the value the third. 0x004007B1
    // is a control change on channel 1, controller 7, value 64.
    const uint32_t status = packed & 0xFF;
    if ((status & 0xF0) != 0xB0)
        return;
    RouteControlChange(port & 0xFF, int32_t(status & 0x0F), int32_t((packed >> 8) & 0xFF),
                       int32_t((packed >> 16) & 0xFF));
}

void CZVNMIDIInterface::RouteControlChange(int32_t port, int32_t channel, int32_t controller, int32_t value)
{
    // The own copy keeps this table alive even if the main thread swaps in another meanwhile.
    const auto table = GetRouteTable();
    if (!table)
        return;
    const int learn = learnState_.load();
    if (learn == kLearnOff) {
        for (const auto& routed : table->Route(port, channel, controller, value))
            SendParameter(routed.target, routed.index, routed.value);
        return;
    }
    // kLearnUnset neither routes nor learns.
    if (learn != kLearnOn)
        return;
    const int32_t id = learningRouteId_.load();
    // Null for id -1 or for a route the table does not hold.
    const ZVNControlRoute* route = table->Find(id);
    if (!route)
        return;
    // The route's configuration is written where the records are delivered
    // (the route module's SetParameter, on the main thread); until then the
    // memory below keeps one knob turn from sending the same field again.
    std::lock_guard<std::mutex> lock(learnMutex_);
    int32_t current[3] = {route->inputDevice, route->receiveChannel, route->controllerNumber};
    // The memory counts only for the same table object and route; once the route module's write
    // rebuilds the table, the table's own values are compared again.
    if (learned_.table == table && learned_.route == id) {
        current[0] = learned_.port;
        current[1] = learned_.channel;
        current[2] = learned_.controller;
    }
    const int32_t message[3] = {port, channel, controller};
    // Parameter indices of the route fields paired with port, channel and controller; 1 is the
    // input device.
    constexpr int32_t kFieldIndex[3] = {1, 2, 6};
    const std::string address = MakeControlRouteKeyAddress(id);
    // A route on device 0, channel 0, controller 7 hit from port 1 sends only field 1 with 1. The
    // turn's next message matches the memory (1, 0, 7) and sends nothing.
    for (int i = 0; i < 3; ++i) {
        if (current[i] != message[i])
            SendParameter(address, kFieldIndex[i], double(message[i]));
    }
    learned_ = LearnMemory{table, id, port, channel, controller};
}

} // namespace Zelvorn
