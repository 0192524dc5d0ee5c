#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace kg::platform {

namespace {

constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

/** Gives `fd` the permission bits (and, where this process may, the owner)
 *  of the file it is about to replace. */
std::error_code TakeOverMode(int fd, const struct stat& replaced)
{
    if (::fchmod(fd, replaced.st_mode & kPermissionBits) != 0)
        return LastError();
    // Only the super-user can hand a file to its old owner; anyone else
    // keeps their own file, as any editor's save does.
    if (::geteuid() == 0 && (replaced.st_uid != 0 || replaced.st_gid != 0))
        if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
            return LastError();
    return {};
}

bool ProcessRuns(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

/** The file a save of `target` lands in: `target`, or, when it is a
 *  symbolic link, the file at the end of its links (a relative link is
 *  taken from the link's own folder), which need not exist yet. Saving
 *  there keeps the link, which goes on naming the saved file. A chain the
 *  system would not follow either (a loop) answers ELOOP. */
std::filesystem::path LinkedFile(std::filesystem::path target, std::error_code& error)
{
    constexpr int kMostLinks = 40; // as the kernel's own limit on a path's links
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target;
        std::error_code unreadable;
        const std::filesystem::path to = std::filesystem::read_symlink(target, unreadable);
        if (unreadable) {
            error = unreadable;
            return target;
        }
        target = to.is_absolute() ? to : target.parent_path() / to;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return target;
}

/** The start of a temporary's name for a file named `name` whose
 *  "<name>.tmp-<pid>" would be longer than the file system takes: a hidden
 *  name made from a hash of `name`, so that it stays known as the file's. */
std::string ShortTemporaryPrefix(const std::string& name)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "." + std::string(hex) + ".tmp-";
}

/** The longest file name the file system of `folder` takes. */
size_t LongestName(const std::filesystem::path& folder)
{
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? size_t(longest) : size_t(NAME_MAX);
}

/** Refuses what a save never replaces: an existing file that is no regular
 *  file (a device, a FIFO, a socket) is not ours to put a file in place
 *  of. A folder is left to the rename, which refuses it. */
std::error_code RefuseNoRegularFile(const struct stat& replaced)
{
    if (S_ISREG(replaced.st_mode) || S_ISDIR(replaced.st_mode))
        return {};
    return std::make_error_code(std::errc::operation_not_supported);
}

} // namespace

bool IsMarkedReadOnly(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    if ((info.st_mode & kAnyWriteBit) == 0)
        return true;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EPERM || errno == EROFS);
}

ReplacingFile::ReplacingFile(std::filesystem::path target, std::filesystem::path temporary)
    : target_(std::move(target)), temporary_(std::move(temporary))
{
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

std::error_code ReplacingFile::Commit()
{
    std::error_code ec;
    const std::filesystem::path file = LinkedFile(target_, ec);
    struct stat replaced {};
    if (!ec && ::stat(file.c_str(), &replaced) == 0) {
        ec = RefuseNoRegularFile(replaced);
        if (!ec && IsMarkedReadOnly(file))
            ec = std::make_error_code(std::errc::permission_denied);
        if (!ec) {
            const int fd = ::open(temporary_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                ec = LastError();
            } else {
                ec = TakeOverMode(fd, replaced);
                ::close(fd);
            }
        }
    }
    if (!ec)
        std::filesystem::rename(temporary_, file, ec);
    if (ec)
        Discard();
    else
        pending_ = false;
    return ec;
}

void ReplacingFile::Discard()
{
    if (!pending_)
        return;
    pending_ = false;
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

ReplaceResult WriteReplacing(const std::filesystem::path& target, const std::filesystem::path& temporary,
                             const std::function<bool(std::FILE*)>& write, std::error_code* error)
{
    const auto fail = [error](ReplaceResult result, std::error_code why) {
        if (error)
            *error = why;
        return result;
    };
    struct stat replaced {};
    const bool exists = ::stat(target.c_str(), &replaced) == 0;
    if (exists)
        if (const std::error_code ec = RefuseNoRegularFile(replaced))
            return fail(ReplaceResult::NotAFile, ec);
    if (IsMarkedReadOnly(target))
        return fail(ReplaceResult::ReadOnly, std::make_error_code(std::errc::permission_denied));
    const std::filesystem::path folder = temporary.has_parent_path() ? temporary.parent_path() : ".";
    if (IsMarkedReadOnly(folder))
        return fail(ReplaceResult::FolderReadOnly, std::make_error_code(std::errc::permission_denied));

    ReplacingFile file(target, temporary);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(ReplaceResult::WriteFailed, LastError());
    // The new content is never readable by more people than the old was.
    if (exists)
        if (const std::error_code ec = TakeOverMode(fd, replaced)) {
            ::close(fd);
            return fail(ReplaceResult::WriteFailed, ec);
        }
    std::FILE* raw = ::fdopen(fd, "wb");
    if (raw == nullptr) {
        const std::error_code ec = LastError();
        ::close(fd);
        return fail(ReplaceResult::WriteFailed, ec);
    }
    const auto closer = [](std::FILE* f) { std::fclose(f); };
    std::unique_ptr<std::FILE, decltype(closer)> stream(raw, closer);
    errno = 0;
    const bool written = write(stream.get());
    const bool flushed = std::fflush(stream.get()) == 0 && !std::ferror(stream.get());
    const std::error_code writeError = errno != 0 ? LastError() : std::make_error_code(std::errc::io_error);
    errno = 0;
    const bool closed = std::fclose(stream.release()) == 0;
    if (!written || !flushed)
        return fail(ReplaceResult::WriteFailed, writeError);
    if (!closed)
        return fail(ReplaceResult::WriteFailed, errno != 0 ? LastError() : std::make_error_code(std::errc::io_error));
    if (const std::error_code ec = file.Commit())
        return fail(ReplaceResult::RenameFailed, ec);
    return ReplaceResult::Saved;
}

std::filesystem::path ProcessTemporaryFor(const std::filesystem::path& target)
{
    std::error_code loop; // a loop of links is refused when the save commits
    const std::filesystem::path file = LinkedFile(target, loop);
    const std::string name = file.filename().string();
    const std::string pid = std::to_string(::getpid());
    std::string temporary = name + ".tmp-" + pid;
    if (temporary.size() > LongestName(file.parent_path()))
        temporary = ShortTemporaryPrefix(name) + pid;
    return file.parent_path() / temporary;
}

std::optional<OutputKind> KindOfOutput(const std::filesystem::path& output, std::string& why)
{
    struct stat info {};
    if (::stat(output.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return OutputKind::File;
        why = LastError().message();
        return std::nullopt;
    }
    if (S_ISREG(info.st_mode))
        return OutputKind::File;
    if (S_ISFIFO(info.st_mode))
        return OutputKind::Fifo;
    if (S_ISCHR(info.st_mode)) {
        // Opened without waiting (a serial line waits for its carrier) and
        // without becoming this process's terminal, only to ask whether it
        // seeks.
        const int fd = ::open(output.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            why = "it cannot be opened: " + LastError().message();
            return std::nullopt;
        }
        const bool seeks = ::lseek(fd, 0, SEEK_CUR) >= 0;
        ::close(fd);
        if (seeks)
            return OutputKind::Device;
        why = "it is a character device that cannot seek";
        return std::nullopt;
    }
    why = S_ISDIR(info.st_mode)    ? "it is a folder"
          : S_ISBLK(info.st_mode)  ? "it is a block device"
          : S_ISSOCK(info.st_mode) ? "it is a socket"
                                   : "it is no regular file";
    return std::nullopt;
}

int RemoveStaleTemporaries(const std::filesystem::path& target)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file = LinkedFile(target, ec);
    if (ec)
        return 0;
    const std::string name = file.filename().string();
    const std::string prefixes[] = {name + ".tmp-", ShortTemporaryPrefix(name)};
    const fs::path folder = file.has_parent_path() ? file.parent_path() : ".";
    fs::directory_iterator entries(folder, ec);
    if (ec)
        return 0;
    int removed = 0;
    for (const auto& entry : entries) {
        const std::string entryName = entry.path().filename().string();
        const auto ours = [&entryName](const std::string& prefix) {
            return entryName.size() > prefix.size() && entryName.compare(0, prefix.size(), prefix) == 0;
        };
        const std::string* prefix = ours(prefixes[0]) ? &prefixes[0] : ours(prefixes[1]) ? &prefixes[1] : nullptr;
        if (prefix == nullptr)
            continue;
        const std::string digits = entryName.substr(prefix->size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = pid_t(std::stol(digits));
        std::error_code statusError;
        if (pid <= 0 || !fs::is_regular_file(entry.symlink_status(statusError)) || ProcessRuns(pid))
            continue;
        if (fs::remove(entry.path(), statusError))
            ++removed;
    }
    return removed;
}

} // namespace kg::platform
