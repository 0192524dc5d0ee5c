// toneplug-host list [LIBRARY]: the effect types of a library and the
// controls of each type.
#include <cstdio>
#include <string>

#include "CommandRegistry.h"
#include "HostText.h"
#include "PlugInHost.h"

using toneplughost::FourCCText;

namespace {

void Usage(std::FILE* to)
{
    std::fprintf(to, "usage: toneplug-host list [LIBRARY]\n");
}

// Here argv[0] is the command word, so argc counts it; a bad call answers 2 before any library is
// opened.
int RunListCommand(int argc, char** argv)
{
    // A lone argument starting with '-' is taken as an unknown option: "list -v" answers 2 rather
    // than opening a library named "-v".
    if (argc == 2 && argv[1][0] == '-') {
        std::fprintf(stderr, "toneplug-host: list: unknown option '%s'\n", argv[1]);
        Usage(stderr);
        return 2;
    }
    if (argc > 2) {
        Usage(stderr);
        return 2;
    }
    PlugInHost host;
    host.Open(argc == 2 ? std::filesystem::path(argv[1]) : PlugInHost::DefaultLibraryPath());
    const auto types = host.ListTypes();
    std::printf("library %s\n", host.LibraryPath().c_str());
    std::printf("%zu effect type%s\n", types.size(), types.size() == 1 ? "" : "s");
    for (const PlugInTypeInfo& type : types) {
        // Each type is instantiated only to read its real-time flag, port counts and controls, and
        // is destroyed before anything about it is printed.
        const PlugInInstance instance = host.CreateInstance(type.typeId);
        const bool realTime = host.IsRealTime(instance);
        const int32_t inputs = host.InputCount(instance);
        const int32_t outputs = host.OutputCount(instance);
        const auto controls = host.ListControls(instance);
        host.DestroyInstance(instance);
        std::printf("\ntype '%s' %s\n", FourCCText(type.typeId).c_str(), type.name.c_str());
        std::printf("  manufacturer '%s', %s, %d in / %d out\n", FourCCText(type.manufacturerId).c_str(),
                    realTime ? "real-time" : "offline", inputs, outputs);
        std::printf("  %zu control%s\n", controls.size(), controls.size() == 1 ? "" : "s");
        for (const PlugInControlInfo& control : controls)
            std::printf("  %3d '%s' %-24s default %d (%s)\n", control.index,
                        control.id != 0 ? FourCCText(control.id).c_str() : "????", control.name.c_str(),
                        control.defaultValue, control.defaultText.c_str());
    }
    return 0;
}

// Registers the command under "list" during static initialization, with RunListCommand as its
// entry and Usage for help.
const CommandRegistry::Registrar kList{"list", "list the effect types and their controls: list [LIBRARY]",
                                       &RunListCommand, &Usage};

} // namespace
