// tonehost-scan: the plug-in scanner the plug-in host module starts, one per
// probe running side by side. It reads requests on its standard input and
// answers on its standard output (ZVNScanServer); each file is opened in a
// child of its own. It loads only what probing needs, so starting it and
// forking a child per file costs little next to opening the plug-in.
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "CommandLineMain.h"
#include "ZVNScanServer.h"

int main(int argc, char** argv)
{
    constexpr const char* kUsage =
        "usage: tonehost-scan\n\nThe plug-in scanner of tonehost: reads \"TIMEOUT-MS PATH\" requests, each ended by a "
        "NUL byte,\non its standard input and answers each on its standard output. tonehost and\ntonehost-cli start "
        "it; `tonehost-cli scan-one PATH` lists one file by hand.\n";
    if (const int code = AnswerOperandsOnly("tonehost-scan", kUsage, argc, argv, 0, 0); code >= 0)
        return code;
    try {
        ZVNScanServer server;
        return server.Run(STDIN_FILENO, STDOUT_FILENO);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tonehost-scan: %s\n", error.what());
        return 1;
    }
}
