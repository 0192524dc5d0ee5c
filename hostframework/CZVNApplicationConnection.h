#pragma once
#include "IZVNModule.h"
#include "ZVNBrokerConnection.h"

#include <functional>
#include <memory>
#include <string>

/** The engine's connection, "Engine Connection": owns the broker "Engine
 *  Controller" and, once started, the engine's root module, whose
 *  configuration is the root of key-address resolution.
 *
 *  Threads: the constructing thread is the owner thread (the main thread);
 *  Start, ReleaseMainModule, AttachPeer and the root module are used there.
 *  Send and GetController may be called from any thread: a message sent from
 *  another thread waits in the broker's queue. */
class CZVNApplicationConnection : public ZVNBrokerConnection<IZVNModule> {
public:
    /** Makes the root module from the broker, its name ("<dict></dict>"),
     *  the application path and the safe-mode flag; the module registers
     *  itself with the broker. */
    using RootModuleFactory = std::function<std::shared_ptr<IZVNModule>(
        const std::shared_ptr<CZVNHostController>& controller, const std::string& name,
        const std::string& applicationPath, bool safeMode)>;

    /** Creates and starts the broker. Without a factory, Start makes a plain
     *  module that only holds the configuration. [main thread] */
    explicit CZVNApplicationConnection(RootModuleFactory factory = {});

    /** Creates the root module with the given configuration (a new, empty
     *  application configuration when none is given) and configures it;
     *  answers 0. */
    int32_t Start(const std::string& applicationPath, bool safeMode,
                  std::shared_ptr<IZVNConfiguration> configuration = {}) override;
    void ReleaseMainModule() override;
    /** Nothing on the engine side; answers 0. */
    int32_t CreateDefaultProgram() override { return 0; }

    /** The root module, empty before Start. [main thread] */
    std::shared_ptr<IZVNModule> GetRootModule() const { return mainModule_; }

private:
    RootModuleFactory factory_;
};
