/*
 * Sits between the plug-in's editor and its peer connection point, passing every message on to the
 * peer. A data message may carry a binary attribute whose text holds the configuration message
 * type. Such a message is also read into a configuration dictionary and sent to the host
 * controller as an event tagged with this connection's sender id and address. ReadMessageType
 * picks the type number out of that text.
 */
#include "CZVNVST3EditorConnectionPoint.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "CZVNConfigMessage.h"
#include "CZVNDataEvent.h"
#include "CZVNDictionary.h"
#include "CZVNHostController.h"
#include "ZVNEventVocabulary.h"

namespace {

constexpr char kDataMessage[] = "DataMessage";
constexpr char kAttribute[] = "Attribute";
constexpr char kMessageTypeKey[] = "Message Type";
// This is the only message type turned into an event; other types are passed on untouched.
constexpr long kConfigMessageType = 0x4000;

} // namespace

CZVNVST3EditorConnectionPoint::CZVNVST3EditorConnectionPoint(std::shared_ptr<CZVNHostController> broker,
                                                             std::string address, std::string senderId)
    : broker_(std::move(broker)), address_(std::move(address)), senderId_(std::move(senderId))
{
}

vst3::tresult CZVNVST3EditorConnectionPoint::connect(vst3::IConnectionPoint* other)
{
    peer_ = other;
    return vst3::kResultOk;
}

vst3::tresult CZVNVST3EditorConnectionPoint::disconnect(vst3::IConnectionPoint*)
{
    // The peer is cleared whatever pointer disconnect is given.
    peer_ = nullptr;
    return vst3::kResultOk;
}

bool CZVNVST3EditorConnectionPoint::ReadMessageType(const char* text, size_t size, long& type)
{
    if (text == nullptr)
        return false;
    const std::string_view all(text, size);
    // The first occurrence anywhere in the text is used.
    const size_t key = all.find(kMessageTypeKey);
    if (key == std::string_view::npos)
        return false;
    // The key's text, its closing tag, then the value's opening tag: the
    // number starts after the next '>' that follows "</key>".
    const size_t close = all.find("</key>", key);
    if (close == std::string_view::npos)
        return false;
    // 6 is the length of "</key>". Example: in "<key>Message Type</key><integer>42</integer>",
    // open is the '>' ending "<integer>", end is the '<' of "</integer>", and the number is "42".
    const size_t open = all.find('>', close + 6);
    if (open == std::string_view::npos)
        return false;
    const size_t end = all.find('<', open + 1);
    if (end == std::string_view::npos)
        return false;
    const std::string number(all.substr(open + 1, end - open - 1));
    if (number.empty())
        return false;
    char* stop = nullptr;
    // errno is cleared so an overflow reported by strtol is not confused with an earlier error.
    // Trailing text such as "42x" or "42 " is refused, while strtol skips leading spaces.
    errno = 0;
    const long value = std::strtol(number.c_str(), &stop, 10);
    if (errno != 0 || stop == nullptr || *stop != '\0')
        return false;
    type = value;
    return true;
}

vst3::tresult CZVNVST3EditorConnectionPoint::notify(vst3::IMessage* message)
{
    // Forwarding comes first and happens for every message, whether or not the host reads it.
    if (peer_ != nullptr)
        peer_->notify(message);
    if (!broker_ || message == nullptr)
        return vst3::kResultOk;
    const char* id = message->getMessageID();
    if (id == nullptr || std::strcmp(id, kDataMessage) != 0)
        return vst3::kResultOk;
    vst3::IAttributeList* attributes = message->getAttributes();
    if (attributes == nullptr)
        return vst3::kResultOk;
    const void* data = nullptr;
    uint32_t size = 0;
    if (attributes->getBinary(kAttribute, data, size) != vst3::kResultOk)
        return vst3::kResultOk;
    // A binary attribute reported present but without data is the only case answered kResultFalse.
    if (data == nullptr)
        return vst3::kResultFalse;
    long type = 0;
    if (!ReadMessageType(static_cast<const char*>(data), size, type) || type != kConfigMessageType)
        return vst3::kResultOk;
    try {
        auto configuration = std::make_shared<CZVNConfigMessage>();
        // The string is built from the block and its size, so the text needs no terminating zero.
        configuration->GetDictionary()->DeserializeFromString(std::string(static_cast<const char*>(data), size));
        auto event = std::make_shared<CZVNDataEvent<std::shared_ptr<IZVNMessage>>>(
            zvnevent::kEngineConnection, senderId_, address_, zvnevent::kFxModuleEvent, zvnevent::kFxConfigMessageSent);
        event->SetValue(configuration);
        broker_->SendMessage(event);
    } catch (...) {
        // A message the host cannot read is the plug-in's: it is passed on and otherwise ignored.
    }
    return vst3::kResultOk;
}
