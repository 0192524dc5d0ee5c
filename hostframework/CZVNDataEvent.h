#pragma once
#include "CZVNDictionary.h"
#include "CZVNEvent.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

/** An event that carries one value of type T. Instances in use: std::string,
 *  int32_t, std::pair<int32_t, void*>, std::vector<std::string>,
 *  std::shared_ptr<CZVNAudioPropertiesCfg> and std::shared_ptr<IZVNMessage>.
 *  Clear and DeclareAttributes do nothing (the base keys were declared by the
 *  base constructors). Only a text value built with data flag 0 is
 *  serialised, under "Data"; every other value travels only in memory.
 *
 *  Threads: as every message (IZVNMessage.h): built by one thread, only read
 *  once handed to a broker. A shared value (a pointer) is shared with the
 *  receivers, which read it on the dispatching thread. */
template <class T>
class CZVNDataEvent : public CZVNEvent {
public:
    /** Empty value, data flag 1 (the value is not serialised). */
    CZVNDataEvent(const std::string& connectionId, const std::string& senderId, const std::string& address,
                  const std::string& eventType, const std::string& eventId)
        : CZVNDataEvent(connectionId, senderId, address, eventType, eventId, 1)
    {
    }

    /** Stores `dataFlag`; a text value is declared as "Data" only when the
     *  flag is 0. */
    CZVNDataEvent(const std::string& connectionId, const std::string& senderId, const std::string& address,
                  const std::string& eventType, const std::string& eventId, int32_t dataFlag)
        : CZVNEvent(connectionId, senderId, address, eventType, eventId)
    {
        SetDataFlag(dataFlag);
        if constexpr (std::is_same_v<T, std::string>) {
            if (dataFlag == 0)
                GetDictionary()->Add("Data", value_);
        }
    }

    void Clear() override { }
    void DeclareAttributes() override { }

    /** The value, read by the receiver after it checked category and id. */
    const T& GetValue() const { return value_; }
    void SetValue(T value) { value_ = std::move(value); }

private:
    T value_{};
};
