// Fuzz target: a sound file as the user renders it offline. The bytes are a
// file in the fuzzing process's scratch folder; the offline processor reads
// it block by block through the sound-file engine (libsndfile, converted to
// the engine's rate) and runs each block through a program of cross points
// only (stand-ins for the plug-in host and no audio module), as it runs the
// user's program. A run that starts ends by itself and says how.
#include <QCoreApplication>

#include "CZVNDictionary.h"
#include "CZVNOfflineProcessor.h"
#include "CZVNOfflineProcessorCfg.h"
#include "CZVNProgram.h"
#include "CZVNRenderEpoch.h"
#include "FuzzInputFile.h"
#include "GraphFakes.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "soundfile_fuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static const bool quiet = [] {
        CZVNDictionary::SetErrorReporter([](const std::string&) {});
        return true;
    }();
    (void)quiet;

    const std::string path = kgfuzz::WriteInput(data, size, "fuzz-sound");
    {
        // One broker for the process (it is costly to make); modules come and go.
        static const auto broker = std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController);
        kgtest::StandInPlugInHost host{broker};
        auto programConfiguration = kgtest::PassThroughProgram(0.5f);
        auto program = std::make_shared<CZVNProgram>(broker);
        if (program->Configure(programConfiguration) != 0)
            std::abort();
        program->SetConfiguration(programConfiguration);

        CZVNOfflineProcessor offline(broker, "<dict><key>Offline Processor</key></dict>");
        auto configuration = std::make_shared<CZVNOfflineProcessorCfg>();
        configuration->SetSourceFilePath(path);
        offline.Configure(configuration);
        offline.SetConfiguration(configuration);
        if (offline.StartExport() == 0) {
            // libFuzzer's -timeout catches a run that never ends.
            while (offline.IsRunning())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        } else if (offline.GetLastError().empty()) {
            std::abort(); // a refused file says why
        }
        offline.StopExport();
        broker->ProcessQueues();
        program.reset();
    }
    CZVNRenderEpoch::Instance().Collect();
    return 0;
}
