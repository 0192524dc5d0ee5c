#pragma once
// What the graph needs around it in tests: the audio module's configuration
// (48 kHz, 64 frames, two inputs and two outputs), a stand-in plug-in host
// that makes cross points and test gain units, and builders of program
// configurations.
#include "CZVNASIOCfg.h"
#include "CZVNAudioParameterCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNDSPCrossPoint.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHostController.h"
#include "CZVNModule.h"
#include "CZVNProgramCfg.h"
#include "IZVNPlugInHost.h"
#include "TestGainUnit.h"
#include "ZVNEventVocabulary.h"

#include <memory>
#include <string>
#include <vector>

namespace kgtest {

// Channel names are keyed 0..channels-1 as "In 1", "Out 1" and so on; the sample rate is always
// 48000.
inline std::shared_ptr<CZVNAudioPropertiesCfg> Properties(int32_t frames = 64, int32_t channels = 2)
{
    auto properties = std::make_shared<CZVNAudioPropertiesCfg>();
    properties->SetSampleRate(48000.0);
    properties->SetBufferSize(frames);
    for (int32_t c = 0; c < channels; ++c) {
        properties->GetInputChannels()[c] = "In " + std::to_string(c + 1);
        properties->GetOutputChannels()[c] = "Out " + std::to_string(c + 1);
    }
    return properties;
}

/** Stands in for the audio module: its configuration carries the properties. */
class FakeAudioModule : public CZVNModule {
public:
    explicit FakeAudioModule(std::shared_ptr<CZVNHostController> controller)
        : CZVNModule(std::move(controller), "<dict><key>ASIO Host Configuration</key></dict>")
    {
        auto asio = std::make_shared<CZVNASIOCfg>();
        asio->SetAudioProperties(Properties());
        // The properties reach this module only through its ASIO configuration.
        CZVNModule::SetConfiguration(asio);
        RegisterWithController(zvnevent::kEngineConnection);
    }
    ~FakeAudioModule() override { UnregisterFromController(); }
};

/** Stands in for the plug-in host module. */
class StandInPlugInHost : public CZVNModule, public IZVNPlugInHost {
public:
    explicit StandInPlugInHost(std::shared_ptr<CZVNHostController> controller)
        : CZVNModule(std::move(controller), kZVNPlugInHostName)
    {
        RegisterWithController(zvnevent::kEngineConnection);
    }
    ~StandInPlugInHost() override { UnregisterFromController(); }

    // Picks a unit by the configuration's name: any name CZVNDSPCrossPoint::ParseName accepts
    // gives a cross point, and "Test Gain" gives a TestGainUnit. Any other name, including the
    // empty name used when a request has no configuration, leaves the request without a unit.
    void LoadPlugIns(ZVNEffectModuleRequests& requests) override
    {
        for (auto& [key, request] : requests) {
            const std::string name = request.configuration ? request.configuration->GetName() : std::string();
            int32_t inputs = 0;
            int32_t outputs = 0;
            std::shared_ptr<IZVNAudioPlugIn> unit;
            if (CZVNDSPCrossPoint::ParseName(name, inputs, outputs))
                unit = std::make_shared<CZVNDSPCrossPoint>(GetController(), key);
            else if (name == kTestGainName)
                unit = std::make_shared<TestGainUnit>(GetController(), key);
            // A failing Configure or Open drops the new unit and leaves request.unit unset and
            // loads unchanged.
            if (!unit || dynamic_cast<CZVNModule&>(*unit).Configure(request.configuration) != 0)
                continue;
            if (unit->Open(name) != 0)
                continue;
            request.configuration->SetLoaded(true);
            // Stored parameters are replaced by the unit's own, each with its info and current
            // value, so a loaded configuration lists exactly GetParameterCount entries.
            request.configuration->GetParameters().clear();
            for (int32_t i = 0; i < unit->GetParameterCount(); ++i) {
                auto parameter = std::make_shared<CZVNAudioParameterCfg>();
                unit->GetParameterInfo(i, *parameter);
                double value = 0.0;
                unit->GetParameter(i, value);
                parameter->SetValue(value);
                request.configuration->GetParameters().push_back(parameter);
            }
            // Every unit gets the default 64-frame, 2-channel properties, not properties from the
            // request.
            unit->SetAudioProperties(*Properties());
            request.unit = unit;
            ++loads;
        }
    }

    // Counts successful loads only.
    int loads = 0;
};

/** An effect module: a unit name and the stored values of its first parameters. */
inline std::shared_ptr<CZVNEffectModuleCfg> Effect(const std::string& name, std::vector<double> values = {})
{
    // Each value becomes one parameter with only its value set, in vector order, so the first
    // value belongs to unit parameter 0.
    auto effect = std::make_shared<CZVNEffectModuleCfg>();
    effect->SetName(name);
    for (double value : values) {
        auto parameter = std::make_shared<CZVNAudioParameterCfg>();
        parameter->SetValue(value);
        effect->GetParameters().push_back(parameter);
    }
    return effect;
}

struct ChainSpec {
    std::string type;
    int32_t content;
    std::vector<int32_t> inputSetup;
    std::vector<float> inputLevels;
    std::vector<int32_t> outputSetup;
    std::vector<float> outputLevels;
};

inline std::shared_ptr<CZVNChainCfg> Chain(const ChainSpec& spec)
{
    // Copies every spec field and always sets mute and link off.
    auto chain = std::make_shared<CZVNChainCfg>();
    chain->SetChainType(spec.type);
    chain->SetContentID(spec.content);
    chain->SetInputChannelsSetup(spec.inputSetup);
    chain->SetInputLevels(spec.inputLevels);
    chain->SetOutputChannelsSetup(spec.outputSetup);
    chain->SetOutputLevels(spec.outputLevels);
    chain->SetMute(false);
    chain->SetLink(false);
    return chain;
}

/** A program: chains by id, and contents by id (each a list of effects). */
inline std::shared_ptr<CZVNProgramCfg> Program(
    const std::vector<std::pair<int32_t, ChainSpec>>& chains,
    const std::vector<std::pair<int32_t, std::vector<std::shared_ptr<CZVNEffectModuleCfg>>>>& contents)
{
    auto program = std::make_shared<CZVNProgramCfg>();
    for (const auto& [id, spec] : chains)
        program->GetChainConfigs()->GetChainConfig()[id] = Chain(spec);
    for (const auto& [id, effects] : contents) {
        auto content = std::make_shared<CZVNChainContentCfg>();
        // Effects in a content are keyed 0, 1, ... by their position in the vector.
        for (size_t k = 0; k < effects.size(); ++k)
            content->GetEffectModules()[int32_t(k)] = effects[k];
        program->GetChainContents()->GetChainContent()[id] = content;
    }
    return program;
}

/** Input chain 0 -> group chain 1 -> output chain 2, each joined by a 2 x 2
 *  cross point; the output chain's levels are `outputLevel`. */
inline std::shared_ptr<CZVNProgramCfg> PassThroughProgram(float outputLevel = 1.0f)
{
    // Chain 0's cross point stores target chain 1.0 and chain 1's stores 2.0, so each parameter 0
    // points at the next chain; the output chain's content 2 has no effects.
    return Program({{0, {"Input", 0, {0, 1}, {1.0f, 1.0f}, {}, {}}},
                    {1, {"Group", 1, {0, 1}, {1.0f, 1.0f}, {0, 1}, {1.0f, 1.0f}}},
                    {2, {"Output", 2, {}, {}, {0, 1}, {outputLevel, outputLevel}}}},
                   {{0, {Effect("Crosspoint 2 x 2", {1.0})}}, {1, {Effect("Crosspoint 2 x 2", {2.0})}}, {2, {}}});
}

} // namespace kgtest
