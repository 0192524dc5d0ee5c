// toneplug-host: a command-line host of the plug-in library.
#include <exception>
#include <string>

#include "CommandLineMain.h"
#include "PlugInHostError.h"

namespace {

/** A PlugInHostError speaks for itself; anything else names the command. */
std::string FailureText(const std::string& command, const std::exception& error)
{
    if (dynamic_cast<const PlugInHostError*>(&error) != nullptr)
        return error.what();
    return command + " failed: " + error.what();
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLineProgram program{"toneplug-host", 18,
                                     "\nWithout a LIBRARY argument a command uses the build's lib/libtoneplug.so\n"
                                     "beside this program's folder.\n",
                                     true, &FailureText};
    return RunCommandLine(program, argc, argv);
}
