#include "platform/UrlOpener.h"

#include <atomic>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kg::platform {

namespace {

class XdgUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& target) override
    {
        if (target.empty())
            return false;
        std::string program = "xdg-open";
        std::string arg = target;
        char* argv[] = {program.data(), arg.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
            return false;
        int status = 0;
        if (waitpid(pid, &status, 0) < 0)
            return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

XdgUrlOpener defaultOpener;
std::atomic<UrlOpener*> installedOpener{nullptr};

} // namespace

UrlOpener& CurrentUrlOpener()
{
    UrlOpener* o = installedOpener.load(std::memory_order_acquire);
    return o ? *o : defaultOpener;
}

void SetUrlOpener(UrlOpener* opener)
{
    installedOpener.store(opener, std::memory_order_release);
}

} // namespace kg::platform
