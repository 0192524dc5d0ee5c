// A small gain effect built on the plug-in library core: one real-time type
// and one offline type with the controls "Bypass", "Gain" and "Mode".
#include <atomic>
#include <cstring>

#include "CEffectGroup.h"
#include "CEffectProcessAS.h"
#include "CEffectProcessRTAS.h"
#include "CEffectTypeAS.h"
#include "CEffectTypeRTAS.h"
#include "CPluginControl_Discrete.h"
#include "CPluginControl_Linear.h"
#include "CPluginControl_OnOff.h"
#include "LibraryEntry.h"
#include "RenderBridge.h"
#include "platform/FourCC.h"

namespace {

// Control indices here count from one in the order DeclareControls adds the controls, so bypass is
// 1, gain is 2 and mode is 3. GainOf and ApplyControlValue depend on that order.
constexpr int32_t kGainIndex = 2;

// Both process types call this, so they expose the same controls at the same indices. Each control
// is set to its own default before it is added, so a new process starts from the defaults.
void DeclareControls(CEffectProcess& process)
{
    auto* bypass = new CPluginControl_OnOff(kg::FourCC("byps"), "Bypass", 0, true);
    auto* gain = new CPluginControl_Linear(kg::FourCC("gain"), "Gain", 0.0, 2.0, 0.01, 1.0, true);
    auto* mode = new CPluginControl_Discrete(kg::FourCC("mode"), "Mode", 0, 3, 1, true);
    for (CPluginControl* control : {static_cast<CPluginControl*>(bypass), static_cast<CPluginControl*>(gain),
                                    static_cast<CPluginControl*>(mode)}) {
        control->SetControlValue(control->DefaultControlValue());
        process.AddControl(control);
    }
    // Index 1 is the first control added above, the on/off bypass.
    process.SetBypassControlIndex(1);
}

float GainOf(const CEffectProcess& process)
{
    // A reference dynamic_cast throws std::bad_cast if the control at kGainIndex is not
    // continuous.
    const auto& gain = dynamic_cast<const CPluginControl_Continuous&>(process.GetControl(kGainIndex));
    return static_cast<float>(gain.ControlValueToDouble(gain.GetControlValue()));
}

class TestGainRTAS final : public CEffectProcessRTAS {
public:
    void CreateControls() override { DeclareControls(*this); }
    // This caches the gain in an atomic whenever the host changes it, so the noexcept Render never
    // looks up a control or risks the throwing cast in GainOf.
    void ApplyControlValue(int32_t index) override
    {
        // Only the gain is cached. Bypass is read in Render through IsBypassedNow, and mode
        // changes nothing here.
        if (index == kGainIndex)
            gain.store(GainOf(*this));
    }
    void Render(float** inputs, float** outputs, int32_t frames) noexcept override
    {
        // When bypassed the factor is 1, so channel 0 is copied unchanged. Only the first input
        // and output channels are touched.
        const float g = IsBypassedNow() ? 1.0f : gain.load();
        for (int32_t i = 0; i < frames; ++i)
            outputs[0][i] = inputs[0][i] * g;
    }

private:
    // This starts at unity, so until ApplyControlValue runs for the gain, Render passes audio
    // through unchanged.
    std::atomic<float> gain{1.0f};
};

class TestGainAS final : public CEffectProcessAS {
public:
    void CreateControls() override { DeclareControls(*this); }
    // The offline path reads the gain from the control on every call instead of caching it.
    int32_t RenderOffline(uint8_t bypassed) override
    {
        const intptr_t* in = GetInputConnection(0);
        const intptr_t* out = GetOutputConnection(0);
        // Without either connection nothing is processed, and 0 frames are reported.
        if (in == nullptr || out == nullptr)
            return 0;
        const auto* source = reinterpret_cast<const float*>(in[kConnBuffer]);
        auto* target = reinterpret_cast<float*>(out[kConnBuffer]);
        // The frame count comes from the input connection alone, and that many samples are written
        // to the output buffer.
        const int32_t frames = static_cast<int32_t>(in[kConnFrames]);
        const float g = bypassed ? 1.0f : GainOf(*this);
        for (int32_t i = 0; i < frames; ++i)
            target[i] = source[i] * g;
        return frames;
    }
};

CEffectProcess* CreateRTAS()
{
    return new TestGainRTAS();
}
CEffectProcess* CreateAS()
{
    return new TestGainAS();
}

class TestEffectGroup final : public CEffectGroup {
public:
    TestEffectGroup()
    {
        DefineManufacturer("Test Maker", kg::FourCC("Tstm"));
        DefineProduct("Test Gain", 110);
        AddGroupOption(14);
    }
    void CheckDataFiles() override
    {
        // Each effect type gets its own creation procedure, so the host builds a TestGainRTAS or
        // TestGainAS depending on the type chosen.
        auto* realTime = new CEffectTypeRTAS(kg::FourCC("tgRT"), kg::FourCC("tgnR"), 1);
        realTime->DefineStemFormats(0, 0, 0);
        // The names are newline-separated, from longest to shortest.
        realTime->DefineTypeNames("Test Gain Real-Time\nTest Gain RT\nTGRT");
        realTime->DefinePageTableName("MonoPageTables");
        realTime->DefineCreateProcessProc(&CreateRTAS);
        realTime->AddGestalt(48);
        AddEffectType(realTime);
        auto* offline = new CEffectTypeAS(kg::FourCC("tgAS"), kg::FourCC("tgnA"), 1);
        offline->DefineStemFormats(0, 0, 0);
        offline->DefineTypeNames("Test Gain AudioSuite\nTest Gain AS");
        offline->DefineCreateProcessProc(&CreateAS);
        AddEffectType(offline);
    }
};

} // namespace

// The library entry returns a new group object on each call.
CEffectGroup* CreateEffectGroup()
{
    return new TestEffectGroup();
}
