#pragma once
#include <string>
#include <utility>
#include <vector>

class IZVNModule;

/** A module's registration with its broker: the module and the event
 *  categories it listens to. The broker's delivery uses only the module.
 *  The module must stay alive while the token is registered.
 *
 *  Threads: built before registering and not changed afterwards; the broker
 *  reads it under its dispatch lock. */
struct ZVNRegistrationToken {
    IZVNModule* module = nullptr;
    std::vector<std::string> eventNames;

    ZVNRegistrationToken(IZVNModule* registered, std::vector<std::string> names)
        : module(registered), eventNames(std::move(names))
    {
    }
};
