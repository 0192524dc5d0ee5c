#pragma once
#include <string>

namespace kg::platform {

enum class MessageIcon { Information, Warning, Error };
enum class MessageButtons { Ok, YesNo, OkCancel };
enum class MessageAnswer { None, Ok, Yes, No, Cancel };

/** Where the programs' message boxes go. A test installs its own sink to
 *  script the answers. Otherwise a window layer that has a window open
 *  shows them on the screen (see `SetScreenMessageSink`); with no window
 *  open the message goes to the standard error stream and the first button
 *  answers. */
class MessageSink {
public:
    virtual ~MessageSink() = default;
    /** [main thread] Shows one message and answers the button chosen. */
    virtual MessageAnswer Show(void* owner, const std::string& caption, const std::string& text, MessageIcon icon,
                               MessageButtons buttons) = 0;
};

/** The sink in use (never null): the installed one, else the screen's, else
 *  the standard error stream's. */
MessageSink& CurrentMessageSink();

/** Installs a sink (not owned); null restores the default. */
void SetMessageSink(MessageSink* sink);

/** The sink that shows messages on the screen (not owned), set by a window
 *  layer while it has a window open and cleared (null) when the last one
 *  closes. An installed sink still takes precedence. */
void SetScreenMessageSink(MessageSink* sink);

/** The sink that writes to the standard error stream and answers the first
 *  button. */
MessageSink& StandardErrorMessageSink();

} // namespace kg::platform
