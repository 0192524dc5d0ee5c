#pragma once
// What every command of tonehost-cli includes: the command registry the
// command-line programs share (see CommandRegistry.h), and the errors its
// commands throw. A CliError (or any std::exception) is reported as
// "tonehost-cli: <message>" with exit code 1, a UsageError (an argument the
// command does not take) with the command's usage and exit code 2.
#include <stdexcept>

#include "CommandLineMain.h"
#include "CommandRegistry.h"
#include "UsageError.h"

/** A failure of a command, with a text for the user. */
class CliError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using CliCommandRegistry = CommandRegistry;
