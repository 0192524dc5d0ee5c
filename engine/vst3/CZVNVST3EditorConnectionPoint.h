#pragma once
#include <memory>
#include <string>

#include "ZVNVst3Object.h"

class CZVNHostController;

/** The host's connection point between a plug-in's component and its edit
 *  controller: every message the component sends passes here, goes on to
 *  the controller (the peer), and a "DataMessage" whose binary "Attribute"
 *  holds a configuration message's property-list text (Message Type 16384)
 *  is also sent through the broker as an "FxConfigMessageSent" event.
 *
 *  Threads: the thread the component sends on (the main thread for the
 *  plug-ins this host drives); the broker queues what crosses threads. */
class CZVNVST3EditorConnectionPoint : public ZVNVst3Object<vst3::IConnectionPoint, vst3::kIConnectionPointIid> {
public:
    CZVNVST3EditorConnectionPoint(std::shared_ptr<CZVNHostController> broker, std::string address,
                                  std::string senderId);

    /** The peer becomes `other` (not reference-counted). */
    vst3::tresult connect(vst3::IConnectionPoint* other) override;
    /** The peer becomes null. */
    vst3::tresult disconnect(vst3::IConnectionPoint* other) override;
    /** kResultFalse only for a "DataMessage" whose "Attribute" is null. */
    vst3::tresult notify(vst3::IMessage* message) override;

    vst3::IConnectionPoint* GetPeer() const { return peer_; }

    /** The "Message Type" integer of a property-list text of `size` bytes;
     *  false when the key is missing or its value is not a whole number
     *  inside the text. Nothing outside the bytes is read. */
    static bool ReadMessageType(const char* text, size_t size, long& type);

private:
    vst3::IConnectionPoint* peer_ = nullptr;
    std::shared_ptr<CZVNHostController> broker_;
    std::string address_;
    std::string senderId_;
};
