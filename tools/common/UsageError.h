#pragma once
#include <stdexcept>

/** An argument a command does not take: an unknown option, an option
 *  without its value, too few or too many operands. RunCommandLine reports
 *  it as "PROGRAM: COMMAND: <message>" followed by the command's usage on
 *  the standard error stream and ends the program with exit code 2. */
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
