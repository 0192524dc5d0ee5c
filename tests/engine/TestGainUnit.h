/*
 * Implements the whole plug-in interface with fixed answers, and keeps its gain, running flag and
 * block count in atomics that a test can read while blocks run. It also counts module starts and
 * program opens apart from the unit's Start and Open. That lets tests check that the unit module
 * base routes those calls to different hooks.
 */
#pragma once
// A processing unit for tests: one parameter "Gain" (linear, 0..1), latency
// 0, multiplies every channel of the bus in place.
#include "CZVNAudioParameterCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNHostController.h"
#include "CZVNUnitModule.h"
#include "ZVNEventVocabulary.h"

#include <algorithm>

#include <atomic>

namespace kgtest {

inline constexpr const char* kTestGainName = "Test Gain";

class TestGainUnit : public CZVNUnitModule<IZVNAudioPlugIn> {
public:
    TestGainUnit(std::shared_ptr<CZVNHostController> controller, std::string name)
        : CZVNUnitModule(std::move(controller), std::move(name))
    {
        // Subscribes to effect module events and registers on the engine connection; the
        // destructor undoes the registration.
        AddEventName(zvnevent::kFxModuleEvent);
        RegisterWithController(zvnevent::kEngineConnection);
    }
    ~TestGainUnit() override { UnregisterFromController(); }

    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override
    {
        // Answers both the plug-in and the processing unit interface; other ids fall to the
        // module's own lookup, which answers IID_IZVNModule as the unit module test shows.
        if (iid == IID_IZVNAudioPlugIn || iid == IID_IZVNProcessingUnit)
            return AnswerQuery(iid, iid, out);
        return CZVNModule::queryInterface(iid, out);
    }
    int32_t SetAudioProperties(CZVNAudioPropertiesCfg) override { return 0; }
    int32_t SetChannelSetup(std::vector<int32_t>, std::vector<int32_t>) override { return 0; }
    std::string GetVendorName() override { return "Zelvorn"; }
    std::string GetEffectName() override { return name_; }
    std::string GetVSTVersion() override { return "VST 2.4"; }
    std::string GetCategory() override { return "Fx"; }
    std::string GetVendorVersion() override { return "1.0.0"; }
    int32_t GetProgramCount() override { return 0; }
    void ListModuleItems(std::shared_ptr<CZVNVSTModuleListItemCfg>, ZVNObjectVector&) override { }
    int32_t IsPlugInUnit() override { return 1; }
    int32_t GetUniqueId() override { return 0; }
    using CZVNModule::SetParameter;
    // Ignores the name and forwards to the index form.
    int32_t SetParameter(const std::string&, int32_t index, double value) override
    {
        return SetParameter(index, value);
    }
    // Only index 0 exists; other indices return 0 and change nothing, and GetParameter leaves
    // value untouched for them.
    int32_t SetParameter(int32_t index, double value) override
    {
        if (index == 0)
            gain_.store(value);
        return 0;
    }
    int32_t GetParameter(int32_t index, double& value) override
    {
        if (index == 0)
            value = gain_.load();
        return 0;
    }
    int32_t GetParameters(std::vector<double>& values) override
    {
        values.assign(1, gain_.load());
        return 0;
    }
    int32_t GetParameterCount() override { return 1; }
    // An empty vector keeps the current gain; entries past the first are ignored.
    void SetParameters(const std::vector<double>& values) override
    {
        if (!values.empty())
            gain_.store(values[0]);
    }
    std::string GetParameterName(int32_t index) override { return index == 0 ? "Gain" : "n/a"; }
    // Returns 1 for any index but 0 and leaves info as it was.
    int32_t GetParameterInfo(int32_t index, CZVNAudioParameterCfg& info) override
    {
        if (index != 0)
            return 1;
        info.SetName("Gain");
        info.SetMinValue(0.0);
        info.SetMaxValue(1.0);
        info.SetValue(gain_.load());
        info.SetDefaultValue(1.0);
        return 0;
    }
    int32_t SaveState() override { return 0; }
    int32_t RestoreState() override { return 0; }
    int32_t StoreCurrentProgram() override { return 0; }
    int32_t RestoreCurrentProgram() override { return 0; }
    void SetProgram(int32_t) override { }
    int32_t GetProgram(int32_t& index) override
    {
        index = 0;
        return 0;
    }
    void SetKnobMode(int32_t) override { }
    int32_t Suspend() override { return 0; }
    int32_t Resume() override { return 0; }
    int32_t EditIdle() override { return 0; }
    int32_t Terminate() override { return 0; }
    int32_t Stop() override
    {
        running_.store(false);
        return 0;
    }
    void ProcessWithChannelMap(CZVNAudioBus<float>&, CZVNAudioBus<float>&, const ZVNRoutingMap&) noexcept override { }
    // Scales input channel c into output channel c over the input's frames in use, capped by the
    // output's capacity. Output channels past the input's count, and channels either bus lacks,
    // are left alone. Every call counts as one block, even when nothing is copied.
    void Process(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept override
    {
        const float gain = float(gain_.load(std::memory_order_relaxed));
        for (int32_t c = 0; c < input.GetChannelCount(); ++c) {
            auto* in = input.GetBuffer(uint32_t(c));
            auto* out = output.GetBuffer(uint32_t(c));
            if (!in || !out)
                continue;
            const int32_t n = std::min(in->GetFramesInUse(), out->GetCapacity());
            for (int32_t j = 0; j < n; ++j)
                out->GetSamples()[j] = in->GetSamples()[j] * gain;
        }
        blocks_.fetch_add(1, std::memory_order_relaxed);
    }

    // Plain counters, unlike the atomic state below.
    int moduleStarts = 0;
    int programOpens = 0;
    bool IsRunning() const { return running_.load(); }
    long Blocks() const { return blocks_.load(); }

protected:
    // Module start hook, run by Configure as the unit module test shows; it does not touch
    // running_.
    int32_t StartModule() override
    {
        ++moduleStarts;
        return 0;
    }
    void OpenProgram(const std::string&) override { ++programOpens; }
    // Unit Start sets running_, and only Stop clears it.
    int32_t StartUnit() override
    {
        running_.store(true);
        return 0;
    }
    // Refuses any other name with 1 and keeps name_ unchanged, so GetEffectName stays empty after
    // a refused Open.
    int32_t OpenUnit(const std::string& effectName) override
    {
        if (effectName != kTestGainName)
            return 1;
        name_ = effectName;
        return 0;
    }

private:
    std::string name_;
    // Gain starts at 1.0, so an untouched unit passes samples through unchanged.
    std::atomic<double> gain_{1.0};
    std::atomic<bool> running_{false};
    std::atomic<long> blocks_{0};
};

} // namespace kgtest
