/*
 * Runs the plug-in host without touching plug-in files. Configuration bypasses the host's own
 * Configure, path-add events are dropped, and of the requested units only cross points reach the
 * host's loader.
 */
#include "CZVNSafeModeVSTHost.h"

#include "CZVNEffectModuleCfg.h"
#include "CZVNEvent.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"

CZVNSafeModeVSTHost::CZVNSafeModeVSTHost(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNVSTHost(std::move(controller), std::move(name))
{
}

int32_t CZVNSafeModeVSTHost::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    // The host's Configure is bypassed; the configuration reaches the host only through its
    // SetConfiguration.
    const int32_t result = CZVNModule::Configure(configuration);
    CZVNVSTHost::SetConfiguration(std::move(configuration));
    return result;
}

void CZVNSafeModeVSTHost::ProcessMessage(const std::shared_ptr<IZVNMessage>& message)
{
    if (const auto* event = dynamic_cast<const CZVNEvent*>(message.get()))
        if (event->GetEventType() == zvnevent::kPlugInHostEvent && event->GetEventId() == zvnevent::kPlugInPathAdd)
            return;
    CZVNVSTHost::ProcessMessage(message);
}

void CZVNSafeModeVSTHost::LoadPlugIns(ZVNEffectModuleRequests& requests)
{
    ZVNEffectModuleRequests crossPoints;
    std::string skipped;
    for (const auto& [keyAddress, request] : requests) {
        if (!request.configuration)
            continue;
        std::vector<int32_t> size;
        const std::string& name = request.configuration->GetName();
        // Names that match the numbered pattern built from "Crosspoint " and " x " are loaded;
        // every other named request is listed in the message, while requests without a
        // configuration are neither loaded nor listed.
        if (MatchNumberedText(name, {"Crosspoint ", " x ", ""}, size))
            crossPoints.emplace(keyAddress, request);
        else
            skipped += (skipped.empty() ? "" : ", ") + name;
    }
    CZVNVSTHost::LoadPlugIns(crossPoints);
    // The host fills in the copies, so each unit is copied back into the caller's request under
    // the same key.
    for (auto& [keyAddress, request] : crossPoints)
        requests[keyAddress].unit = request.unit;
    if (!skipped.empty())
        PostErrorToGui("Safe mode: plug-ins are not loaded (" + skipped + ").", zvnevent::kInfoMessage);
}
