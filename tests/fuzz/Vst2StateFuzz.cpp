// Fuzz target: a VST 2 state file (the effect-module property list that
// `tonehost-cli process --state-in` and a stored program hand a plug-in: the
// "State" chunk, parameter values, program) restored into a VST 2 effect
// that lives in this program, one block processed, the state saved again.
// Whatever the file says, every value the effect gets is a normalised 0..1.
#include "CZVNAudioBus.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNRenderEpoch.h"
#include "CZVNVST2PlugIn.h"
#include "FakeVst2Effect.h"
#include "FuzzInputFile.h"
#include "Vst2TestBench.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        CZVNDictionary::SetErrorReporter([](const std::string&) {});
        return true;
    }();
    (void)quiet;

    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    const std::string path = kgfuzz::WriteInput(data, size, "fuzz-vst2-state.plist");
    if (configuration->GetDictionary()->DeserializeFromFile(path) != 0)
        return 0;

    kgtest::FakeVst2Effect& fake = kgtest::FakeEffects()[0];
    fake.Reset(2, 2, 4);
    fake.record = false;
    {
        kgtest::Vst2TestBench bench;
        bench.host->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64));
        auto wrapper = std::make_shared<CZVNVST2PlugIn>(nullptr, &kgtest::FakeEntry<0>, bench.broker, "fx");
        wrapper->Configure(configuration);
        if (static_cast<IZVNAudioPlugIn&>(*wrapper).Open("fx") == 0) {
            wrapper->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64));
            wrapper->SetChannelSetup({0, 1}, {0, 1});
            CZVNAudioBus<float> bus(0, 48000.0);
            bus.Resize(2, 64, 64);
            wrapper->Process(bus, bus);
            for (const auto& value : fake.parameters) {
                const float v = value.load();
                if (!(v >= 0.0f && v <= 1.0f))
                    std::abort();
            }
            wrapper->SaveState();
            wrapper->Terminate();
        }
        wrapper.reset();
        bench.broker->ProcessQueues();
    }
    CZVNRenderEpoch::Instance().Collect();
    return 0;
}
