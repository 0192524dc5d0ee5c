#pragma once
// A test whose child processes are meant to crash (a plug-in fixture that
// raises SIGSEGV while it is scanned): in a sanitizer build the child's
// AddressSanitizer would catch the signal, print a report and end by its own
// means, so the parent would not see the crash a user's scanner sees. For
// the children started in this scope the signal is left to the process; the
// sanitizer's other checks stay. Without a sanitizer it changes nothing.
#include "TempDir.h"

#include <cstdlib>
#include <string>

namespace kgtest {

class ExpectedCrashInChildren {
public:
    ExpectedCrashInChildren() : asan_("ASAN_OPTIONS", With("ASAN_OPTIONS", "handle_segv=0")) {}

private:
    static std::string With(const char* name, const char* option)
    {
        const char* old = std::getenv(name);
        return old != nullptr && *old != '\0' ? std::string(old) + ":" + option : std::string(option);
    }
    ScopedEnv asan_;
};

} // namespace kgtest
