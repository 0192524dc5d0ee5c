#pragma once
// Names for the JACK servers tests start of their own.
//
// JACK keeps a table of eight servers in shared memory and frees the entry of
// a server that died without closing (a killed one) only when a server of the
// same name starts. So every test server takes its name from one small pool,
// held with a lock file while the server runs: a stale entry is always one of
// the pool's and is taken back by the next test that draws its name, and the
// table never holds more than the pool and the default server.
#include <sys/file.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace kgtest {

/** `base` made unique on this machine for the test's process. JACK names a
 *  client's notification socket after the client alone, not its server: two
 *  clients of one name on two servers at once take each other's socket, and
 *  one of them fails to open. The server renames duplicates on its own graph
 *  only, so every client a test opens carries the process id. */
inline std::string UniqueJackClientName(const std::string& base)
{
    return base + "-" + std::to_string(getpid());
}

/** A name of the pool, held until the object goes. */
class PooledJackName {
public:
    /** Takes the first free name, waiting up to `seconds` for one. */
    explicit PooledJackName(double seconds = 30.0)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            for (int slot = 0; slot < kPoolSize; ++slot) {
                const std::string lockPath = "/tmp/kgtest-jack-" + std::to_string(slot) + ".lock";
                const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
                if (fd < 0)
                    continue;
                if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    lock_ = fd;
                    name_ = "kgtest-" + std::to_string(slot);
                    return;
                }
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < until);
    }
    ~PooledJackName()
    {
        if (lock_ >= 0)
            close(lock_);
    }
    PooledJackName(const PooledJackName&) = delete;
    PooledJackName& operator=(const PooledJackName&) = delete;

    /** Empty when no name came free in time. */
    const std::string& Name() const { return name_; }

private:
    static constexpr int kPoolSize = 5;
    int lock_ = -1;
    std::string name_;
};

} // namespace kgtest
