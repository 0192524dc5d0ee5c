#pragma once
// The main of a command-line program whose commands are in CommandRegistry:
//
//     PROGRAM COMMAND [ARGUMENTS]
//
// "help", "--help" or "-h" as COMMAND prints the list of commands (exit 0);
// no COMMAND or an unknown one prints it on the standard error stream
// (exit 2); a command's exception is reported as "PROGRAM: <message>"
// (exit 1).
#include <exception>
#include <string>

/** How one program presents itself and its commands. */
struct CommandLineProgram {
    /** The program's name, the first word of its messages. */
    const char* name;
    /** Width of the command-name column in the list of commands. */
    int nameColumn;
    /** Printed after the list of commands. */
    const char* footer;
    /** An unknown COMMAND starting with '-' is called an "unknown option". */
    bool tellsOptions = false;
    /** The message of an exception a command threw, after "PROGRAM: ";
     *  null: the exception's own text. */
    std::string (*failureText)(const std::string& command, const std::exception& error) = nullptr;
};

/** Runs the command `argv[1]` names with the arguments after it and answers
 *  the program's exit code. [main thread] */
int RunCommandLine(const CommandLineProgram& program, int argc, char** argv);
