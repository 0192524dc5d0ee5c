/*
 * Drains a non-blocking descriptor into a string, writes a whole string despite short writes and
 * interrupts, and closes a descriptor while marking it -1 so that closing it twice does nothing.
 */
#include "ZVNDescriptorIo.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

bool ZVNReadAvailable(int fd, std::string& out)
{
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            out.append(buffer.data(), size_t(n));
            continue;
        }
        if (n == 0)
            return false;
        // EAGAIN means the descriptor is empty for now; EINTR is also treated as "more may come",
        // so the caller polls again instead of looping here.
        return errno == EAGAIN || errno == EINTR;
    }
}

bool ZVNWriteAll(int fd, const std::string& text, bool socket)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = socket ? send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL)
                                 : write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes also counts as failure, so the loop cannot spin without making
        // progress.
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void ZVNCloseDescriptor(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}
