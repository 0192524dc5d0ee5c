// The plug-in scan on a folder of 200 plug-in files (copies of Debian's DPF
// plug-ins from /usr/lib/vst, dpf-plugins-vst), measured side by side in one
// run:
//   PlainLoader     opens each file in a process of its own, one after the
//                   other (fork, dlopen, the VST 2 entry's symbol, exit)
//   PlainLoaderSideBySide  the same, as many processes at once as the scan runs
//   ColdScan        the host module's full rescan (every file probed in a
//                   child of `tonehost-scan`, one scanner per processor, all
//                   at once)
//   WarmScan        the same scan once the list is current (nothing opened)
//   WarmRunStartStop  `tonehost-cli run --seconds 0.1` with a current list:
//                   a whole start of the engine, 0.1 s of running and the stop
// Run from the build tree: bench/kg_scan_bench (KG_SCAN_BENCH_FILES changes
// the number of files).
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CZVNHostController.h"
#include "CZVNVSTHost.h"
#include "CZVNVSTHostCfg.h"
#include "IZVNPlugInHost.h"
#include "ZVNEventVocabulary.h"

namespace fs = std::filesystem;

namespace {

const std::string kCli = KG_TONEHOST_CLI;
const std::string kScanner = KG_TONEHOST_SCAN;

/** The folder of copies, made once per run. */
struct PlugInFolder {
    fs::path root;
    fs::path plugIns;
    std::vector<std::string> files;

    PlugInFolder()
    {
        root = fs::temp_directory_path() / ("kg-scan-bench-" + std::to_string(getpid()));
        plugIns = root / "plugins";
        fs::create_directories(plugIns);
        std::vector<fs::path> sources;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/usr/lib/vst", ec)) {
            const std::string name = entry.path().filename().string();
            // DPF's own plug-ins (dpf-plugins-vst), not the other suites.
            if (entry.is_regular_file() && name.size() > 7 && name.compare(name.size() - 7, 7, "-vst.so") == 0 &&
                name.rfind("Za", 0) != 0)
                sources.push_back(entry.path());
        }
        const char* count = std::getenv("KG_SCAN_BENCH_FILES");
        const size_t wanted = count != nullptr ? size_t(std::atoi(count)) : 200;
        for (size_t i = 0; i < wanted && !sources.empty(); ++i) {
            const fs::path target = plugIns / ("Copy" + std::to_string(i) + "-" + sources[i % sources.size()].filename().string());
            fs::copy_file(sources[i % sources.size()], target, fs::copy_options::overwrite_existing);
            files.push_back(target.string());
        }
        fs::create_directories(root / "data/Zelvorn/tonehost");
        fs::create_directories(root / "config");
        std::ofstream(root / "data/Zelvorn/tonehost/Preferences.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>VST Host "
               "Configuration</key><dict><key>VST Folders</key><array><string>"
            << plugIns.string() << "</string></array></dict></dict></plist>\n";
    }
    ~PlugInFolder()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

PlugInFolder& Folder()
{
    static PlugInFolder folder;
    return folder;
}

size_t Jobs()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

pid_t OpenInChild(const std::string& file)
{
    const pid_t child = fork();
    if (child == 0) {
        void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        const bool entry = library != nullptr && (dlsym(library, "VSTPluginMain") || dlsym(library, "main"));
        _exit(entry ? 0 : 1);
    }
    return child;
}

void PlainLoader(benchmark::State& state)
{
    const PlugInFolder& folder = Folder();
    const size_t side = size_t(state.range(0));
    for (auto _ : state) {
        std::vector<pid_t> running;
        for (const std::string& file : folder.files) {
            if (running.size() >= side) {
                waitpid(running.front(), nullptr, 0);
                running.erase(running.begin());
            }
            running.push_back(OpenInChild(file));
        }
        for (pid_t child : running)
            waitpid(child, nullptr, 0);
    }
    state.counters["files"] = double(folder.files.size());
}

struct ScanHost {
    std::shared_ptr<CZVNHostController> broker =
        std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController);
    std::shared_ptr<CZVNVSTHostCfg> configuration = std::make_shared<CZVNVSTHostCfg>();
    std::shared_ptr<CZVNVSTHost> host = std::make_shared<CZVNVSTHost>(broker, kZVNPlugInHostName);

    ScanHost()
    {
        host->SetConfiguration(configuration);
        host->SetScanHelper(kScanner);
        configuration->SetVSTFolders({Folder().plugIns.string()});
    }
};

void ColdScan(benchmark::State& state)
{
    ScanHost scan;
    for (auto _ : state)
        scan.host->ScanPlugInFolders(true);
    state.counters["files"] = double(Folder().files.size());
    state.counters["listed"] = double(scan.configuration->GetVSTListItems().size());
    state.counters["opened"] = double(scan.host->GetProbeCount());
}

void WarmScan(benchmark::State& state)
{
    ScanHost scan;
    scan.host->ScanPlugInFolders(true);
    for (auto _ : state)
        scan.host->ScanPlugInFolders();
    state.counters["listed"] = double(scan.configuration->GetVSTListItems().size());
    state.counters["opened"] = double(scan.host->GetProbeCount());
}

int RunCli(const std::string& arguments)
{
    const PlugInFolder& folder = Folder();
    const std::string command = "env HOME='" + folder.root.string() + "' XDG_DATA_HOME='" + folder.root.string() +
                                "/data' XDG_CONFIG_HOME='" + folder.root.string() + "/config' '" + kCli + "' " +
                                arguments + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

void WarmRunStartStop(benchmark::State& state)
{
    // The first run makes the list (and the preferences) current.
    RunCli("run --seconds 0.1");
    for (auto _ : state)
        if (RunCli("run --seconds 0.1") != 0)
            state.SkipWithError("tonehost-cli run failed");
}

} // namespace

BENCHMARK(PlainLoader)->Name("PlainLoader")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainLoader)->Name("PlainLoaderSideBySide")->Arg(int64_t(Jobs()))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ColdScan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WarmScan)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WarmRunStartStop)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
