/*
 * Keeps one control route in step with its shared route configuration. Configure and
 * SetConfiguration keep a down-cast of the tree node. SetParameter writes single fields into that
 * node. Every applied change makes the MIDI interface rebuild its routing copy. Removal is handed
 * to the control routes module found by name through the controller, and Retire only leaves the
 * broker, so the owner can destroy the object later.
 */
#include "CZVNMIDIControlRoute.h"

#include "CZVNHostController.h"
#include "CZVNMIDIControlRouteCfg.h"
#include "CZVNMIDIControlRoutes.h"
#include "CZVNMIDIInterface.h"
#include "IZVNAudioPlugIn.h"
#include "ZVNEventVocabulary.h"
#include "ZVNRecordValue.h"

CZVNMIDIControlRoute::CZVNMIDIControlRoute(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNModule(std::move(controller), std::move(name))
{
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kMIDIInterfaceEvent});
}

CZVNMIDIControlRoute::~CZVNMIDIControlRoute()
{
    UnregisterFromController();
}

int32_t CZVNMIDIControlRoute::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = CZVNModule::Configure(configuration);
    // route_ is taken even when the base Configure fails, so SetParameter can still write to the
    // node.
    route_ = std::dynamic_pointer_cast<CZVNMIDIControlRouteCfg>(configuration);
    if (result == 0)
        SetConfiguration(configuration);
    return result;
}

void CZVNMIDIControlRoute::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    route_ = std::dynamic_pointer_cast<CZVNMIDIControlRouteCfg>(configuration);
    // This also runs from Configure, so a started route refreshes the routing copy once.
    CZVNMIDIInterface::ControlRoutesChanged(GetController());
}

int32_t CZVNMIDIControlRoute::SetParameter(const std::string&, int32_t index, double value)
{
    if (!route_)
        return 0;
    int32_t number = 0;
    switch (index) {
    case kEnabled:
        route_->SetEnabled(value != 0.0);
        break;
    case kInputDevice:
    case kReceiveChannel:
    case kControlMin:
    case kControlMax:
    case kControlledParameter:
    case kControllerNumber:
        // A value that does not convert leaves the field unchanged and skips the refresh.
        if (!ZVNRecordValueToInt32(value, number))
            return 0;
        if (index == kInputDevice)
            StoreInputDevice(number);
        else if (index == kReceiveChannel)
            route_->SetReceiveChannel(number);
        else if (index == kControlMin)
            route_->SetControlMin(number);
        else if (index == kControlMax)
            route_->SetControlMax(number);
        else if (index == kControllerNumber)
            route_->SetControllerNumber(number);
        else {
            // A parameter the target does not have is never sent to it.
            const auto controller = GetController();
            // With no module at the target address, or one that is not an IZVNAudioPlugIn, unit is
            // null and only the lower bound applies. For a unit with 8 parameters, 7 is stored and
            // 8 is refused.
            IZVNModule* target = controller ? controller->FindModule(route_->GetTargetAddress()) : nullptr;
            auto* unit = dynamic_cast<IZVNAudioPlugIn*>(target);
            if (number < 0 || (unit && number >= unit->GetParameterCount()))
                return 0;
            route_->SetControlledParameter(number);
        }
        break;
    default:
        return 0;
    }
    // Only reached when a field was written; every refused value returned earlier.
    CZVNMIDIInterface::ControlRoutesChanged(GetController());
    return 0;
}

void CZVNMIDIControlRoute::StoreInputDevice(int32_t number)
{
    route_->SetInputDevice(number);
    // The device is kept by its name too: the route follows it when another
    // device takes its place in the list.
    route_->SetInputDeviceName(CZVNMIDIInterface::InputDeviceNameOn(GetController(), number));
}

int32_t CZVNMIDIControlRoute::OnRemoveConfiguration()
{
    return RemoveSelf();
}

int32_t CZVNMIDIControlRoute::RemoveSelf()
{
    // Answers 1 without a controller, or when the name finds no CZVNMIDIControlRoutes; otherwise
    // RemoveRoute's answer. RemoveRoute may retire this very object, so nothing is done here after
    // that call.
    const auto controller = GetController();
    if (!controller)
        return 1;
    if (auto* routes =
            dynamic_cast<CZVNMIDIControlRoutes*>(controller->FindModule(CZVNMIDIInterface::kControlRoutesName)))
        return routes->RemoveRoute(this);
    return 1;
}

void CZVNMIDIControlRoute::Retire()
{
    UnregisterFromController();
}
