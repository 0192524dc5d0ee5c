// scan [FOLDER...]: scans the folders (the default ones without any) and
// prints the plug-in list as the host keeps it: the "VST Host
// Configuration" property list. Files that could not be scanned are named on
// the standard error stream; the list holds the rest.
#include <cstdio>
#include <string>
#include <vector>

#include "CZVNDictionary.h"
#include "CZVNVSTHost.h"
#include "CZVNVSTHostCfg.h"
#include "CliCommandRegistry.h"
#include "CliEngine.h"

int RunScanCommand(int argc, char** argv)
{
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::printf("usage: tonehost-cli scan [FOLDER...]\n");
            return 0;
        }
        folders.push_back(argument);
    }
    CliEngine engine;
    engine.Scan(folders);
    std::string text;
    if (engine.HostConfiguration().GetDictionary()->SerializeToString(text) != 0)
        throw CliError("cannot write the plug-in list");
    std::printf("%s\n", text.c_str());
    const size_t failures = engine.Host().GetScanFailures().size();
    std::fprintf(stderr, "%zu plug-in(s) listed, %zu file(s) could not be scanned\n",
                 engine.HostConfiguration().GetVSTListItems().size(), failures);
    return 0;
}

static const CliCommandRegistry::Registrar kScan{"scan", "scan plug-in folders and print the plug-in list",
                                                 &RunScanCommand};
