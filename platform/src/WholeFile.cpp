#include "platform/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kg::platform {

namespace {

std::string SizeText(std::uintmax_t bytes)
{
    if (bytes >= kMebibyte && bytes % kMebibyte == 0)
        return std::to_string(bytes / kMebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string TooLarge(std::uintmax_t maxBytes, const std::string& size)
{
    return "it is larger than " + SizeText(maxBytes) + " (" + size + ")";
}

/** Why a file of this kind and size is not read; empty when it may be. */
std::string Refusal(const struct stat& info, std::uintmax_t maxBytes)
{
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "it is a device, not a regular file";
    if (S_ISFIFO(info.st_mode))
        return "it is a pipe, not a regular file";
    if (!S_ISREG(info.st_mode))
        return "it is a socket, not a regular file";
    if (std::uintmax_t(info.st_size) > maxBytes)
        return TooLarge(maxBytes, std::to_string(info.st_size) + " bytes");
    return {};
}

std::string SystemProblem(const char* doing, int error)
{
    return std::string("it cannot be ") + doing + ": " + std::error_code(error, std::generic_category()).message();
}

} // namespace

WholeFile ReadWholeFile(const std::string& path, std::uintmax_t maxBytes)
{
    WholeFile result;
    // The kind and size are checked before the file is opened, and again on
    // what was opened, in case the name was given to another file between.
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0) {
        result.missing = errno == ENOENT;
        result.problem = result.missing ? "it does not exist" : SystemProblem("opened", errno);
        return result;
    }
    if (result.problem = Refusal(info, maxBytes); !result.problem.empty())
        return result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        result.missing = errno == ENOENT;
        result.problem = SystemProblem("opened", errno);
        return result;
    }
    if (::fstat(fd, &info) != 0)
        result.problem = SystemProblem("read", errno);
    else
        result.problem = Refusal(info, maxBytes);
    if (result.problem.empty()) {
        result.text.reserve(size_t(info.st_size));
        char buffer[65536];
        while (true) {
            // One byte past the bound shows a file that grew beyond it.
            const std::uintmax_t room = maxBytes + 1 - result.text.size();
            const ssize_t got = ::read(fd, buffer, size_t(std::min<std::uintmax_t>(sizeof buffer, room)));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                result.problem = SystemProblem("read", errno);
                break;
            }
            if (got == 0)
                break;
            result.text.append(buffer, size_t(got));
            if (result.text.size() > maxBytes) {
                result.problem = TooLarge(maxBytes, "it grew while it was read");
                break;
            }
        }
    }
    ::close(fd);
    if (!result.problem.empty())
        result.text = std::string();
    return result;
}

std::optional<std::string> ReadFileIfThere(const std::string& path, std::uintmax_t maxBytes)
{
    WholeFile read = ReadWholeFile(path, maxBytes);
    if (read.Read())
        return std::move(read.text);
    if (!read.missing) {
        // Settings are read again and again (each folder asked for reads
        // them): a file is named once for each reason it is refused.
        static std::mutex mutex;
        static std::set<std::string> named;
        const std::lock_guard lock(mutex);
        if (named.insert(path + '\n' + read.problem).second)
            std::fprintf(stderr, "The file \"%s\" was not read: %s.\n", path.c_str(), read.problem.c_str());
    }
    return std::nullopt;
}

} // namespace kg::platform
