/*
 * Holds the plug-in units of one chain content, keyed by effect index, and runs them in place on a
 * chain's work bus. SetConfiguration reconciles held units with the configuration's effect
 * entries: it drops units whose entry changed, has the plug-in host load the missing ones, records
 * each unit's loaded module and publishes a plan. The plan, a list of units each marked by whether
 * its effect name parses as a cross point, is what the rendering thread reads, together with the
 * active flag that StartUnit and Stop set. Audio properties and channel setups are forwarded to
 * each unit held at the time.
 */
#include "CZVNChainContent.h"

#include "CZVNAudioPropertiesCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNDSPCrossPoint.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNHostController.h"
#include "IZVNPlugInHost.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"

#include <filesystem>
#include <system_error>

namespace {
constexpr const char* kGeneralPreferences = "<dict><key>General Preferences</key></dict>";

/** Whether `effect` asks for another plug-in module than the one a unit was
 *  loaded from: another kind, or another existing file. Programs write the
 *  scanned path (a VST 2 library, a VST 3 bundle folder), but a path may be
 *  written another way, so both sides are resolved first. A file that is
 *  gone tells nothing: the plug-in host looks such an effect up again by
 *  name and kind. */
bool NamesAnotherModule(const CZVNEffectModuleCfg& effect, const std::string& kind, const std::string& path)
{
    namespace fs = std::filesystem;
    // An empty kind on the entry matches any loaded kind; only a named, different kind counts.
    if (!effect.GetModuleKind().empty() && effect.GetModuleKind() != kind)
        return true;
    std::error_code ec;
    // An empty path, a missing file or a failed existence check tells nothing, so the unit is
    // kept.
    if (effect.GetModulePath().empty() || !fs::exists(effect.GetModulePath(), ec))
        return false;
    std::error_code named;
    std::error_code loaded;
    // Both sides are resolved so a differently written path to the same file matches; a resolution
    // error on either side counts as another module.
    const fs::path wanted = fs::weakly_canonical(effect.GetModulePath(), named);
    const fs::path running = fs::weakly_canonical(path, loaded);
    return named || loaded || wanted != running;
}
} // namespace

CZVNChainContent::CZVNChainContent(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNUnitModule(std::move(controller), std::move(name))
{
    // An unparsable name leaves index -1, and this content's effect key addresses are built from
    // that index.
    if (!ParseChainContentKeyAddress(GetName(), contentIndex_))
        contentIndex_ = -1;
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kChainContentEvent, zvnevent::kAudioInterfaceEvent});
}

CZVNChainContent::~CZVNChainContent()
{
    UnregisterFromController();
}

int32_t CZVNChainContent::queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out)
{
    // Only the processing-unit interface is answered here; all other ids go to the module base.
    if (iid == IID_IZVNProcessingUnit)
        return AnswerQuery(iid, iid, out);
    return CZVNModule::queryInterface(iid, out);
}

int32_t CZVNChainContent::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    // Cast before the move; Configure also starts the unit, so blocks run from here on.
    contentConfiguration_ = std::dynamic_pointer_cast<CZVNChainContentCfg>(configuration);
    const int32_t result = CZVNModule::Configure(std::move(configuration));
    StartUnit();
    return result;
}

void CZVNChainContent::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    contentConfiguration_ = std::dynamic_pointer_cast<CZVNChainContentCfg>(configuration);
    CZVNModule::SetConfiguration(configuration);
    if (!contentConfiguration_)
        return;
    const ZVNObjectMap& effects = contentConfiguration_->GetEffectModules();

    // Keep the units whose entry still exists under the same effect name
    // and names no other plug-in module: VST 2 and VST 3 builds of one
    // plug-in often share its name, and neither takes the other's state.
    std::vector<int32_t> dropped;
    // Indices are collected first because erasing from units_ inside this loop would invalidate
    // its iteration.
    for (const auto& [index, unit] : units_) {
        const auto entry = effects.find(index);
        const auto effect =
            entry == effects.end() ? nullptr : std::dynamic_pointer_cast<CZVNEffectModuleCfg>(entry->second);
        const ModuleOrigin& origin = origins_[index];
        // A unit is kept only when its entry exists, is an effect module configuration, carries
        // the same effect name and names the same module.
        if (!effect || !unit || unit->GetEffectName() != effect->GetName() ||
            NamesAnotherModule(*effect, origin.kind, origin.path))
            dropped.push_back(index);
    }
    for (int32_t index : dropped) {
        units_.erase(index);
        origins_.erase(index);
    }

    ZVNEffectModuleRequests requests;
    for (const auto& [index, entry] : effects) {
        auto effect = std::dynamic_pointer_cast<CZVNEffectModuleCfg>(entry);
        if (!effect)
            continue;
        // A kept unit's entry is overwritten with the kind and path actually loaded, then the unit
        // is reconfigured with it.
        if (const auto held = units_.find(index); held != units_.end()) {
            // The entry names the module that runs, as a freshly loaded one's does.
            if (const ModuleOrigin& origin = origins_[index]; !origin.path.empty()) {
                effect->SetModuleKind(origin.kind);
                effect->SetModulePath(origin.path);
            }
            if (auto* module = dynamic_cast<CZVNModule*>(held->second.get()))
                module->SetConfiguration(effect);
        } else if (!effect->GetName().empty() || !effect->GetModulePath().empty()) {
            // Entries naming neither effect nor path are skipped; each other missing one becomes a
            // request keyed by its effect key address, its unit left null for the host to fill.
            const std::string key = MakeChainContentEffectKeyAddress(contentIndex_, index);
            requests[key] = ZVNEffectModuleRequest{key, effect, nullptr};
        }
    }

    // Without a controller or a plug-in host nothing is loaded, and those indices stay without
    // units until a later SetConfiguration.
    if (!requests.empty() && GetController()) {
        if (auto* host = dynamic_cast<IZVNPlugInHost*>(GetController()->FindModule(kZVNPlugInHostName))) {
            host->LoadPlugIns(requests);
            for (const auto& [key, request] : requests) {
                int32_t content = 0;
                int32_t index = 0;
                // The index is recovered from the key; requests the host could not fill keep a
                // null unit and are skipped.
                if (request.unit && ParseChainContentEffectKeyAddress(key, content, index)) {
                    units_.emplace(index, request.unit);
                    // The host wrote the module it loaded into the entry.
                    origins_[index] = {request.configuration->GetModuleKind(), request.configuration->GetModulePath()};
                }
            }
        }
    }

    if (GetController()) {
        auto general =
            std::dynamic_pointer_cast<CZVNGeneralAppCfg>(GetController()->GetConfiguration(kGeneralPreferences));
        // The preferred knob mode reaches every held unit, kept and new alike, unless it is unset.
        if (general && general->GetKnobMode() != kZVNUnsetLong)
            for (const auto& [index, unit] : units_)
                if (unit)
                    unit->SetKnobMode(general->GetKnobMode());
    }
    // Publishing last lets blocks switch to the new unit list in one step.
    PublishPlan();
}

void CZVNChainContent::PublishPlan()
{
    auto plan = std::make_shared<Plan>();
    // The plan follows the iteration order of units_, which is the order blocks run the units;
    // null units are left out.
    for (const auto& [index, unit] : units_) {
        if (!unit)
            continue;
        int32_t inputs = 0;
        int32_t outputs = 0;
        // Only whether the name parses as a cross point is kept; the input and output counts it
        // fills are discarded.
        plan->push_back(Slot{unit, CZVNDSPCrossPoint::ParseName(unit->GetEffectName(), inputs, outputs)});
    }
    plan_.Publish(std::move(plan));
}

void CZVNChainContent::OnDriverPropsChanged(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties)
{
    if (properties)
        SetAudioProperties(*properties);
}

int32_t CZVNChainContent::StartUnit()
{
    // The release store pairs with the acquire loads in both process methods.
    active_.store(true, std::memory_order_release);
    return 0;
}

int32_t CZVNChainContent::Stop()
{
    active_.store(false, std::memory_order_release);
    return 0;
}

int32_t CZVNChainContent::SetAudioProperties(CZVNAudioPropertiesCfg properties)
{
    // Every held unit gets the properties; each unit's answer is ignored and the content answers
    // 0.
    for (const auto& [index, unit] : units_)
        if (unit)
            unit->SetAudioProperties(properties);
    return 0;
}

int32_t CZVNChainContent::SetChannelSetup(std::vector<int32_t> inputChannels, std::vector<int32_t> outputChannels)
{
    // The lists are stored, but only units held now receive them; units that SetConfiguration
    // loads later do not get them here.
    inputChannels_ = std::move(inputChannels);
    outputChannels_ = std::move(outputChannels);
    for (const auto& [index, unit] : units_)
        if (unit)
            unit->SetChannelSetup(inputChannels_, outputChannels_);
    return 0;
}

std::shared_ptr<IZVNAudioPlugIn> CZVNChainContent::GetUnit(int32_t effectIndex) const
{
    const auto found = units_.find(effectIndex);
    // Null when no unit is held at that index.
    return found == units_.end() ? nullptr : found->second;
}

void CZVNChainContent::ProcessWithRouting(CZVNAudioBus<float>& work, CZVNAudioBus<float>& destination,
                                          const ZVNRoutingMap& routing, const std::vector<float>& gains) noexcept
{
    // An inactive content returns before anything, so the destination keeps its previous samples.
    if (!active_.load(std::memory_order_acquire))
        return;
    if (const Plan* plan = plan_.Read())
        for (const Slot& slot : *plan) {
            // Every slot reads and writes the work bus, so each unit sees the previous one's
            // output; routed slots also get the chain's routing map.
            if (slot.routing)
                slot.unit->ProcessWithChannelMap(work, work, routing);
            else
                slot.unit->Process(work, work);
        }
    // Destination channel i becomes processed work channel i times gains[i].
    destination.CopyWithGains(work, gains);
}

void CZVNChainContent::ProcessPlain(CZVNAudioBus<float>& work, CZVNAudioBus<float>& destination,
                                    const std::vector<float>& gains) noexcept
{
    if (!active_.load(std::memory_order_acquire))
        return;
    // Unlike ProcessWithRouting, every slot, routed ones included, runs through plain Process.
    if (const Plan* plan = plan_.Read())
        for (const Slot& slot : *plan)
            slot.unit->Process(work, work);
    destination.CopyWithGains(work, gains);
}
