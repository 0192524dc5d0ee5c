#pragma once
#include <string>

namespace kg::platform {

enum class MessageIcon { Information, Warning, Error };
enum class MessageButtons { Ok, YesNo, OkCancel };
enum class MessageAnswer { None, Ok, Yes, No, Cancel };

/** Where the programs' message boxes go. The default writes the message to
 *  the standard error stream and answers the first button; an editor or a test
 *  installs its own. */
class MessageSink {
public:
    virtual ~MessageSink() = default;
    /** [main thread] Shows one message and answers the button chosen. */
    virtual MessageAnswer Show(void* owner, const std::string& caption, const std::string& text, MessageIcon icon,
                               MessageButtons buttons) = 0;
};

/** The sink in use (never null). */
MessageSink& CurrentMessageSink();

/** Installs a sink (not owned); null restores the default. */
void SetMessageSink(MessageSink* sink);

} // namespace kg::platform
