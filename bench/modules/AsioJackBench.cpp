// The live engine on a JACK dummy server of its own (48000 Hz, 64 frames,
// real-time scheduling when the system allows it): first a plain
// pass-through client alone, then the audio module running the default
// program with a Debian VST 2 plug-in (3 Band EQ) in place of the hosted
// one, each for KG_ASIO_BENCH_SECONDS (60 by default). Counters: the xruns
// each run saw (the server's own xruns show in the pass-through run) and the
// engine's share of the period (mean and worst of the once-a-second loads).
// Usage: build/bench/kg_asio_jack_bench
#include "AsioModuleFixture.h"
#include "JackTestSupport.h"
#include "CZVNVSTHost.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "asio/AsioJackDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>

namespace {

using namespace kgtest;
using std::chrono::milliseconds;

constexpr const char* kServer = "kg-asio-bench";
constexpr const char* kPlugInPath = "/usr/lib/vst/3BandEQ-vst.so";
constexpr const char* kPlugInName = "3 Band EQ";

int Seconds()
{
    const char* text = std::getenv("KG_ASIO_BENCH_SECONDS");
    const int seconds = text ? std::atoi(text) : 60;
    return seconds > 0 ? seconds : 60;
}

// A dummy server with -R when allowed, else without.
class BenchServer {
public:
    BenchServer()
    {
        for (const bool realtime : {true, false}) {
            Start(realtime);
            if (WaitFor([] { return JackServerAnswers(kServer); }, milliseconds(5000))) {
                realtime_ = realtime;
                running_ = true;
                return;
            }
            Stop();
        }
    }
    ~BenchServer() { Stop(); }
    bool Running() const { return running_; }
    bool Realtime() const { return realtime_; }

private:
    void Start(bool realtime)
    {
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
            const int fd = open("/dev/null", O_WRONLY);
            dup2(fd, 1);
            dup2(fd, 2);
            execlp("jackd", "jackd", realtime ? "-R" : "--no-realtime", "-n", kServer, "-d", "dummy", "-r", "48000",
                   "-p", "64", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    void Stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    pid_t pid_ = -1;
    bool running_ = false;
    bool realtime_ = false;
};

// A plain client that copies its input to its output and counts xruns.
class PassThroughClient {
public:
    PassThroughClient()
    {
        jack_status_t status{};
        client_ = jack_client_open("kg-pass", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                                   kServer);
        if (!client_)
            return;
        in_ = jack_port_register(client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        out_ = jack_port_register(client_, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(
            client_,
            [](jack_nframes_t frames, void* arg) {
                auto* self = static_cast<PassThroughClient*>(arg);
                std::memcpy(jack_port_get_buffer(self->out_, frames), jack_port_get_buffer(self->in_, frames),
                            frames * sizeof(float));
                return 0;
            },
            this);
        jack_set_xrun_callback(
            client_,
            [](void* arg) {
                static_cast<PassThroughClient*>(arg)->xruns.fetch_add(1);
                return 0;
            },
            this);
        jack_activate(client_);
    }
    ~PassThroughClient()
    {
        if (client_)
            jack_client_close(client_);
    }
    bool Ok() const { return client_ != nullptr; }
    std::atomic<int64_t> xruns{0};

private:
    jack_client_t* client_ = nullptr;
    jack_port_t* in_ = nullptr;
    jack_port_t* out_ = nullptr;
};

void BM_EngineOnJackDummy(benchmark::State& state)
{
    App();
    BenchServer server;
    if (!server.Running()) {
        state.SkipWithError("jackd does not start here");
        return;
    }
    const auto seconds = std::chrono::seconds(Seconds());
    for (auto _ : state) {
        int64_t passXruns = 0;
        {
            PassThroughClient pass;
            if (!pass.Ok()) {
                state.SkipWithError("the pass-through client does not open");
                return;
            }
            std::this_thread::sleep_for(seconds);
            passXruns = pass.xruns.load();
        }

        // The engine: audio module, plug-in host with the Debian plug-in listed, default program.
        auto broker = std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController);
        SetInstalledAsioDrivers({{u"JACK", [] {
                                      AsioJackDriverOptions options;
                                      options.serverName = kServer;
                                      return std::make_unique<AsioJackDriver>(options);
                                  }}});
        // The plug-in host first: it takes the driver's properties when the module announces them.
        auto hostConfiguration = std::make_shared<CZVNVSTHostCfg>();
        auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
        item->SetEffectName(kPlugInName);
        item->SetModulePath(kPlugInPath);
        hostConfiguration->GetVSTListItems().push_back(item);
        auto host = std::make_shared<CZVNVSTHost>(broker, kZVNPlugInHostName);
        host->SetConfiguration(hostConfiguration);
        auto configuration = std::make_shared<CZVNASIOCfg>();
        configuration->SetAudioProperties(std::make_shared<CZVNAudioPropertiesCfg>());
        configuration->SetCurrentDriverName("JACK");
        TestSite site;
        auto module = std::make_shared<CZVNAsioInterface>(&site, broker, kAsioKey);
        site.module.store(module);
        if (module->Configure(configuration) != 0 || !module->IsDriverOpen()) {
            state.SkipWithError("the JACK driver does not open");
            return;
        }
        auto programConfiguration = DefaultProgramConfiguration(1.0);
        std::dynamic_pointer_cast<CZVNEffectModuleCfg>(
            std::dynamic_pointer_cast<CZVNChainContentCfg>(
                programConfiguration->GetChainContents()->GetChainContent()[0])
                ->GetEffectModules()[0])
            ->SetName(kPlugInName);
        site.program = std::make_shared<CZVNProgram>(broker);
        site.program->Configure(programConfiguration);
        site.program->SetConfiguration(programConfiguration);
        const auto content = site.program->GetChainContents()->GetContent(0);
        if (!content || !content->GetUnit(0)) {
            state.SkipWithError("the VST 2 plug-in does not load");
            return;
        }
        module->SetConfiguration(configuration);
        module->StartDriver();
        auto* driver = dynamic_cast<AsioJackDriver*>(GetCurrentAsioDriver());
        const int64_t xrunsBefore = driver ? driver->XrunCount() : 0;
        double loadSum = 0.0;
        double loadMax = 0.0;
        int loads = 0;
        double lastLoad = -1.0;
        const auto until = std::chrono::steady_clock::now() + seconds;
        while (std::chrono::steady_clock::now() < until) {
            PumpFor(milliseconds(50));
            const double load = module->GetProcessingLoad();
            if (load != lastLoad && load > 0.0) {
                loadSum += load;
                loadMax = std::max(loadMax, load);
                ++loads;
                lastLoad = load;
            }
        }
        const int64_t engineXruns = driver ? driver->XrunCount() - xrunsBefore : -1;
        const bool running = module->IsRunning();
        module->ExitDriver();
        site.module.store(nullptr);
        module.reset();
        site.program.reset();
        host.reset();
        ResetInstalledAsioDrivers();

        state.counters["realtime_server"] = server.Realtime() ? 1 : 0;
        state.counters["seconds"] = double(seconds.count());
        state.counters["xruns_pass_through"] = double(passXruns);
        state.counters["xruns_engine_run"] = double(engineXruns);
        state.counters["engine_load_mean"] = loads ? loadSum / loads : 0.0;
        state.counters["engine_load_max"] = loadMax;
        state.counters["still_running"] = running ? 1 : 0;
    }
}
BENCHMARK(BM_EngineOnJackDummy)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
