#pragma once
#include <cstdint>
#include <string>

/** A parameter record: travels only in the brokers' parameter queues and is
 *  delivered by module name at the next drain.
 *
 *  Threads: a plain value; any thread. */
struct ZVNParameterMessage {
    /** The name of the module that receives the record. */
    std::string moduleName;
    /** The identifier of the sending module (a module never receives its own record). */
    std::string moduleId;
    /** The connection name of the sending side. */
    std::string connectionName;
    int32_t index = 0;
    double value = 0.0;

    ZVNParameterMessage() = default;
    ZVNParameterMessage(std::string name, std::string id, std::string connection, int32_t parameterIndex,
                        double parameterValue)
        : moduleName(std::move(name)), moduleId(std::move(id)), connectionName(std::move(connection)),
          index(parameterIndex), value(parameterValue)
    {
    }
};
