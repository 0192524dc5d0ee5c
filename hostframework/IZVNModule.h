#pragma once
#include "IZVNUnknown.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CZVNAudioPropertiesCfg;
class CZVNHostController;
class IZVNConfiguration;
class IZVNMessage;

/** A component that takes part in messaging: a name (its message address),
 *  an identifier, a broker, a configuration, and one hook per event of the
 *  vocabulary.
 *
 *  Threads: hooks, setters and the configuration are used by the broker's
 *  dispatching thread, one call at a time (see CZVNModule). */
class IZVNModule : public IZVNUnknown {
public:
    /** Takes the configuration and starts the module; answers 0 when started. */
    virtual int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) = 0;
    virtual std::shared_ptr<CZVNHostController> GetController() const = 0;
    virtual const std::string& GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual std::shared_ptr<IZVNConfiguration> GetConfiguration() const = 0;
    /** Target of parameter records: the sender's connection name, index, value. */
    virtual int32_t SetParameter(const std::string& connectionName, int32_t index, double value) = 0;
    /** Reads a parameter value; leaves `value` untouched when it has none. */
    virtual int32_t GetParameter(int32_t index, double& value) = 0;
    /** Turns an event into its hook call and a configuration message into
     *  loading, merging and announcing. */
    virtual void ProcessMessage(const std::shared_ptr<IZVNMessage>& message) = 0;
    virtual std::vector<std::string> GetEventNames() const = 0;
    virtual const std::string& GetConnectionName() const = 0;
    virtual const std::string& GetId() const = 0;
    /** Takes a new configuration object without starting the module. */
    virtual void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) = 0;

protected:
    IZVNModule() = default;
};
