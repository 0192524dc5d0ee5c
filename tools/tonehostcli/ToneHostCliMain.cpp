// tonehost-cli: the command-line face of tonehost's engine.
#include "CZVNDictionary.h"
#include "CommandLineMain.h"

int main(int argc, char** argv)
{
    // The dictionary's error reporter is set before any command runs, so every property-list error
    // during a command goes through ReportAsLine.
    CZVNDictionary::SetErrorReporter(&CZVNDictionary::ReportAsLine);
    const CommandLineProgram program{
        "tonehost-cli", 10, "\nPLUGIN is a plug-in file (NAME.so) or an effect name found by the scan.\n", true};
    return RunCommandLine(program, argc, argv);
}
