// Fuzz target: a program file as the user opens it into the running engine
// (stand-ins for the audio module and the plug-in host, so cross points are
// the only units), then one block through whatever the file built. A file
// that opened is saved, and what was saved opens again.
#include "CZVNAudioBus.h"
#include "CZVNDictionary.h"
#include "CZVNRenderEpoch.h"
#include "FuzzInputFile.h"
#include "GraphFakes.h"
#include "CZVNProgram.h"

#include <cstdlib>
#include <string>

namespace {

std::string reported; // the error texts of the current input

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        CZVNDictionary::SetErrorReporter([](const std::string& text) { reported += text; });
        return true;
    }();
    (void)quiet;
    reported.clear();

    const std::string path = kgfuzz::WriteInput(data, size, "fuzz-program.plist");
    {
        // One broker for the process (it is costly to make); modules come and go.
        static const auto broker = std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController);
        kgtest::FakeAudioModule audio{broker};
        kgtest::StandInPlugInHost host{broker};
        auto configuration = kgtest::PassThroughProgram(0.5f);
        auto program = std::make_shared<CZVNProgram>(broker);
        if (program->Configure(configuration) != 0)
            std::abort();
        program->SetConfiguration(configuration);

        program->Open(path);
        const bool opened = reported.find("Can't open program") == std::string::npos;

        CZVNAudioBus<float> input(0, 48000.0);
        CZVNAudioBus<float> output(1, 48000.0);
        input.Resize(2, 64, 64);
        output.Resize(2, 64, 64);
        for (uint32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < 64; ++i)
                input.GetBuffer(c)->GetSamples()[i] = 0.25f;
        program->Process(input, output);
        broker->ProcessQueues();

        if (opened) {
            const std::string saved = kgfuzz::Folder() + "fuzz-program-saved.plist";
            program->Save(saved);
            reported.clear();
            program->Open(saved);
            if (reported.find("Can't open program") != std::string::npos)
                std::abort(); // a program this host wrote opens again
            program->Process(input, output);
            broker->ProcessQueues();
        }
        program.reset();
    }
    CZVNRenderEpoch::Instance().Collect();
    return 0;
}
