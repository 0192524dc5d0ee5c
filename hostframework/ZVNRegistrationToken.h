#pragma once
#include <string>
#include <utility>
#include <vector>

class IZVNModule;

/** A module's registration with its broker: the module and the event
 *  categories it listens to. The broker's delivery uses only the module.
 *  The module must stay alive while the token is registered. */
struct ZVNRegistrationToken {
    IZVNModule* module = nullptr;
    std::vector<std::string> eventNames;

    ZVNRegistrationToken(IZVNModule* registered, std::vector<std::string> names)
        : module(registered), eventNames(std::move(names))
    {
    }
};
