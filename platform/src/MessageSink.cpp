#include "platform/MessageSink.h"

#include <atomic>
#include <cstdio>

namespace kg::platform {

namespace {

class StderrMessageSink final : public MessageSink {
public:
    MessageAnswer Show(void*, const std::string& caption, const std::string& text, MessageIcon,
                       MessageButtons buttons) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
};

StderrMessageSink defaultSink;
std::atomic<MessageSink*> installedSink{nullptr};
std::atomic<MessageSink*> screen{nullptr};

} // namespace

MessageSink& CurrentMessageSink()
{
    if (MessageSink* s = installedSink.load(std::memory_order_acquire))
        return *s;
    if (MessageSink* s = screen.load(std::memory_order_acquire))
        return *s;
    return defaultSink;
}

void SetScreenMessageSink(MessageSink* sink)
{
    screen.store(sink, std::memory_order_release);
}

MessageSink& StandardErrorMessageSink()
{
    return defaultSink;
}

void SetMessageSink(MessageSink* sink)
{
    installedSink.store(sink, std::memory_order_release);
}

} // namespace kg::platform
