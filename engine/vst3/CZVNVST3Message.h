#pragma once
#include <optional>
#include <string>

#include "CZVNVST3AttributeList.h"
#include "ZVNVst3Object.h"

/** A message between a plug-in's component and its controller (IMessage):
 *  an id text and an attribute list made on first request.
 *  Threads: no lock. */
class CZVNVST3Message : public ZVNVst3Object<vst3::IMessage, vst3::kIMessageIid> {
public:
    CZVNVST3Message() = default;

    /** The id, or null when none was set. */
    vst3::FIDString getMessageID() override { return id_ ? id_->c_str() : nullptr; }
    void setMessageID(vst3::FIDString id) override;
    /** The list (no reference added for the caller); null only when it
     *  could not be made. */
    vst3::IAttributeList* getAttributes() override;

protected:
    ~CZVNVST3Message() override;

private:
    std::optional<std::string> id_;
    CZVNVST3AttributeList* attributes_ = nullptr;
};
