#pragma once
#include <string>

namespace kg::platform {

/** Opens a web page or a document with the desktop's handler. The default
 *  runs `xdg-open TARGET` directly (no shell, so the target is never parsed
 *  as a command); tests install their own. */
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /** True when the target was handed to a handler that accepted it. */
    virtual bool Open(const std::string& target) = 0;
};

UrlOpener& CurrentUrlOpener();

/** Installs an opener (not owned); null restores the default. */
void SetUrlOpener(UrlOpener* opener);

} // namespace kg::platform
