// Fuzz target: a VST 3 state file (the effect-module property list with the
// component's "State" and the controller's own state, parameter values and
// program) restored into our DPF-built test gain with a separate controller:
// the plug-in reads the saved bytes through the host's stream, one block is
// processed, the values read and the state saved again. What the plug-in
// makes of the bytes is its own; the host's part (the stream, the stored
// values and program) must hold whatever the file says.
#include "CZVNAudioBus.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNRenderEpoch.h"
#include "CZVNVST3PlugIn.h"
#include "FuzzInputFile.h"
#include "Vst2TestBench.h"
#include "vst/Vst3Module.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::shared_ptr<kg::vst::Vst3Module> module = [] {
        CZVNDictionary::SetErrorReporter([](const std::string&) {});
        return kg::vst::Vst3Module::Open(std::string(KG_VST3_FIXTURES) + "/KGTestGainSplit.vst3");
    }();

    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    const std::string path = kgfuzz::WriteInput(data, size, "fuzz-vst3-state.plist");
    if (configuration->GetDictionary()->DeserializeFromFile(path) != 0)
        return 0;
    {
        kgtest::Vst2TestBench bench;
        bench.host->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64));
        auto unit = std::make_shared<CZVNVST3PlugIn>(module, bench.broker, "fx");
        unit->Configure(configuration);
        if (static_cast<IZVNAudioPlugIn&>(*unit).Open("KG Test Gain Split") == 0) {
            unit->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64));
            unit->SetChannelSetup({0, 1}, {0, 1});
            CZVNAudioBus<float> bus(0, 48000.0);
            bus.Resize(2, 64, 64);
            unit->Process(bus, bus);
            std::vector<double> values;
            unit->GetParameters(values);
            unit->SaveState();
            unit->Terminate();
        }
        unit.reset();
        bench.broker->ProcessQueues();
    }
    CZVNRenderEpoch::Instance().Collect();
    return 0;
}
