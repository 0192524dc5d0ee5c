#pragma once
#include "CZVNModule.h"

#include <memory>
#include <string>

class CZVNStateCfg;

/** Holds the "Application Specific State" part of the preferences (one byte
 *  list the engine only stores). Registered on "Engine Connection".
 *  [main thread] */
class CZVNApplicationState : public CZVNModule {
public:
    CZVNApplicationState(std::shared_ptr<CZVNHostController> controller, std::string name);
    ~CZVNApplicationState() override;

    /** Keeps the configuration and starts the module when it has a
     *  configuration and a broker; answers 0. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Drops the configuration it is given (the preferences keep the tree). */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;

    /** The state configuration kept by Configure. */
    std::shared_ptr<CZVNStateCfg> GetState() const { return state_; }

private:
    std::shared_ptr<CZVNStateCfg> state_;
};
