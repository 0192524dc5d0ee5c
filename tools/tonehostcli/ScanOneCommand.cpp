// scan-one PATH: lists one plug-in file inside this process and prints its
// list items (property-list dicts, one per effect or VST 3 audio class, each
// ended by a record separator, 0x1E) on the standard output. The scan runs it
// in a child process, so that a plug-in that crashes or hangs takes only
// this process down. Exit codes: 0 listed, 2 no usable plug-in in the file.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CZVNDictionary.h"
#include "CZVNVSTHost.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "CliCommandRegistry.h"
#include "CliEngine.h"

namespace {

constexpr int kExitNotListed = 2;

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void Usage(std::FILE* to)
{
    std::fputs("usage: tonehost-cli scan-one PATH\n", to);
}

} // namespace

int RunScanOneCommand(int argc, char** argv)
{
    std::string path;
    ReadCliArguments(argc, argv, {&path}, "one PATH is needed", {});
    // What the plug-in prints must not mix with the answer: the answer keeps
    // its own copy of the standard output, which then goes to the error stream.
    std::fflush(stdout);
    const int answer = dup(STDOUT_FILENO);
    if (answer < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        throw CliError("cannot set up the standard output");

    CliEngine engine;
    engine.Host().SetProbeInProcess(true);
    auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
    item->SetModulePath(path);
    ZVNObjectVector list;
    if (engine.Host().ProbePlugInHere(path, item, list) != 0 || list.empty()) {
        std::fprintf(stderr, "tonehost-cli: %s\n", engine.Host().GetLastLoadError().c_str());
        return kExitNotListed;
    }
    std::string answerText;
    for (const auto& entry : list) {
        std::string text;
        if (entry->GetDictionary()->SerializeToString(text) != 0)
            throw CliError("cannot write the list item");
        answerText += text + "\n\x1e\n";
    }
    if (!WriteAll(answer, answerText))
        throw CliError("cannot write the list item");
    close(answer);
    return 0;
}

static const CliCommandRegistry::Registrar kScanOne{"scan-one", "list one plug-in file (what the scan runs)",
                                                    &RunScanOneCommand, &Usage};
