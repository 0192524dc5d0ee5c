/*
 * Owns the program's MIDI routes and the two child modules made from them. Configure casts the
 * configuration to CZVNMIDIRoutesCfg and, only when the base Configure returns 0, makes the
 * control and note route modules under their key addresses. Each child is configured with its
 * part, or null when the cast failed. SetConfiguration later hands new parts to the children
 * already made.
 */
#include "CZVNMIDIRoutes.h"

#include "CZVNMIDIControlRoutes.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDINoteRoutes.h"
#include "CZVNMIDINoteRoutesCfg.h"
#include "CZVNMIDIRoutesCfg.h"
#include "ZVNEventVocabulary.h"

CZVNMIDIRoutes::CZVNMIDIRoutes(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNModule(std::move(controller), std::move(name))
{
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kMIDIInterfaceEvent});
}

CZVNMIDIRoutes::~CZVNMIDIRoutes()
{
    UnregisterFromController();
}

int32_t CZVNMIDIRoutes::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = CZVNModule::Configure(configuration);
    routes_ = std::dynamic_pointer_cast<CZVNMIDIRoutesCfg>(configuration);
    if (result != 0)
        return result;
    // Each Configure that returns 0 makes new modules, replacing those made before.
    controlRoutes_ = std::make_shared<CZVNMIDIControlRoutes>(GetController(), kControlRoutesName);
    noteRoutes_ = std::make_shared<CZVNMIDINoteRoutes>(GetController(), kNoteRoutesName);
    controlRoutes_->Configure(routes_ ? routes_->GetControlRoutes() : nullptr);
    noteRoutes_->Configure(routes_ ? routes_->GetNoteRoutes() : nullptr);
    return result;
}

void CZVNMIDIRoutes::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    routes_ = std::dynamic_pointer_cast<CZVNMIDIRoutesCfg>(configuration);
    if (!routes_)
        return;
    // A missing part leaves that module with its current configuration.
    if (controlRoutes_ && routes_->GetControlRoutes())
        controlRoutes_->SetConfiguration(routes_->GetControlRoutes());
    if (noteRoutes_ && routes_->GetNoteRoutes())
        noteRoutes_->SetConfiguration(routes_->GetNoteRoutes());
}
