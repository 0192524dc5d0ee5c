// scan [--rescan] [--plist] [FOLDER...]: scans the folders and prints the
// plug-ins found (name, kind, vendor, file), then the files that yielded
// none with the reason. Without folders it brings the application's own
// plug-in list up to date (the folders and list in tonehost's preferences),
// opening only new and changed files; --rescan opens every file again.
// --plist prints the list as the host keeps it: the "VST Host
// Configuration" property list. A list that cannot be written back is
// reported with the reason and ends the scan with status 1.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CZVNDictionary.h"
#include "CZVNVSTFailedItemCfg.h"
#include "CZVNVSTHost.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "CliCommandRegistry.h"
#include "CliEngine.h"

namespace {

constexpr char kUsage[] =
    "usage: tonehost-cli scan [--rescan] [--plist] [FOLDER...]\n"
    "  without FOLDER: the folders of tonehost's preferences (the usual plug-in folders when it names none);\n"
    "  the plug-in list is kept there, and files unchanged since the last scan are not opened again\n"
    "  --rescan  open every plug-in file again\n"
    "  --plist   print the plug-in list as a property list instead of a table\n";

void Usage(std::FILE* to)
{
    std::fputs(kUsage, to);
}

void PrintTable(CZVNVSTHostCfg& configuration)
{
    std::vector<std::vector<std::string>> rows{{"NAME", "KIND", "VENDOR", "PATH"}};
    for (const auto& entry : configuration.GetVSTListItems()) {
        auto item = std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry);
        if (item)
            rows.push_back({item->GetEffectName(), CZVNVSTHost::ModuleKindOf(item->GetModulePath()),
                            item->GetVendor(), item->GetModulePath()});
    }
    size_t widths[3] = {0, 0, 0};
    for (const auto& row : rows)
        for (size_t c = 0; c < 3; ++c)
            widths[c] = std::max(widths[c], row[c].size());
    for (const auto& row : rows)
        std::printf("%-*s  %-*s  %-*s  %s\n", int(widths[0]), row[0].c_str(), int(widths[1]), row[1].c_str(),
                    int(widths[2]), row[2].c_str(), row[3].c_str());
    const auto& failed = configuration.GetVSTFailedItems();
    if (failed.empty())
        return;
    std::printf("\nFiles that yielded no plug-in:\n");
    for (const auto& entry : failed)
        if (auto item = std::dynamic_pointer_cast<CZVNVSTFailedItemCfg>(entry))
            std::printf("%s: %s\n", item->GetModulePath().c_str(), item->GetReason().c_str());
}

} // namespace

int RunScanCommand(int argc, char** argv)
{
    std::vector<std::string> folders;
    bool rescan = false;
    bool plist = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--rescan") {
            rescan = true;
        } else if (argument == "--plist") {
            plist = true;
        } else if (IsOption(argument)) {
            throw UsageError("unknown option '" + argument + "'");
        } else {
            folders.push_back(argument);
        }
    }
    CliEngine engine;
    engine.Scan(folders, rescan);
    if (plist) {
        std::string text;
        if (engine.HostConfiguration().GetDictionary()->SerializeToString(text) != 0)
            throw CliError("cannot write the plug-in list");
        std::printf("%s\n", text.c_str());
    } else {
        PrintTable(engine.HostConfiguration());
    }
    std::fflush(stdout);
    const size_t failures = engine.Host().GetScanFailures().size();
    std::fprintf(stderr, "%zu plug-in(s) listed, %zu file(s) could not be scanned, %zu file(s) opened\n",
                 engine.HostConfiguration().GetVSTListItems().size(), failures, engine.Host().GetProbeCount());
    // The list was found but not kept: the scan did not do what it is for.
    return engine.ListSaveError().empty() ? 0 : 1;
}

static const CliCommandRegistry::Registrar kScan{"scan", "scan plug-in folders and print the plug-ins found",
                                                 &RunScanCommand, &Usage};
