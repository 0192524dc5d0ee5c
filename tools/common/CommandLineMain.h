#pragma once
// The main of a command-line program whose commands are in CommandRegistry:
//
//     PROGRAM COMMAND [ARGUMENTS]
//
// "help", "--help" or "-h" as COMMAND prints the list of commands (exit 0);
// no COMMAND or an unknown one prints it on the standard error stream
// (exit 2); a command's UsageError is reported with the command's usage
// (exit 2), any other exception as "PROGRAM: <message>" (exit 1).
//
// A program without commands checks its arguments with AnswerOperandsOnly
// when it takes only operands.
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

/** Whether a command-line argument is an option: it starts with '-' and is
 *  not "-" alone. */
bool IsOption(const std::string& argument);

/** The first answer of a program that takes only operands, from `fewest` to
 *  `most` of them: "--help" or "-h" among them prints `usage` on the
 *  standard output (exit 0); any other option is named as "PROGRAM: unknown
 *  option 'OPTION'" and the usage follows on the standard error stream, as
 *  it does for another number of operands or an empty one (exit 2). Answers
 *  -1 when the program goes on with its operands. [main thread] */
int AnswerOperandsOnly(const char* program, const char* usage, int argc, char** argv, int fewest, int most);
