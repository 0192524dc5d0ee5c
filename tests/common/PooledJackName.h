#pragma once
// Names for the JACK servers tests start of their own.
//
// JACK keeps one table of eight servers for the machine; the entry of a
// server that died without closing (a killed one) stays until a server of
// the same name starts or stale entries are cleared (JackdProcess does so
// before each start). Every test server takes its name from one small pool,
// held with a lock file in the temporary folder ($TMPDIR) while the server
// runs, so a run of the suite never holds more than the pool's entries and
// the default server's. Runs with other temporary folders draw from pools of
// other names (the folder's hash is part of the name): their locks do not
// see each other, their servers' names must not meet.
#include <sys/file.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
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
        const std::filesystem::path folder = std::filesystem::temp_directory_path();
        const std::string pool = "kgtest-" + FolderHash(folder.string()) + "-";
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            for (int slot = 0; slot < kPoolSize; ++slot) {
                const std::string lockPath = (folder / (pool + std::to_string(slot) + ".lock")).string();
                const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
                if (fd < 0)
                    continue;
                if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    lock_ = fd;
                    name_ = pool + std::to_string(slot);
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
    /** Four hex digits of `text` (FNV-1a). */
    static std::string FolderHash(const std::string& text)
    {
        uint32_t hash = 2166136261u;
        for (const unsigned char c : text)
            hash = (hash ^ c) * 16777619u;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04x", unsigned(hash & 0xffffu));
        return digits;
    }

    static constexpr int kPoolSize = 5;
    int lock_ = -1;
    std::string name_;
};

} // namespace kgtest
