#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    struct stat replaced {};
    if (::stat(target_.c_str(), &replaced) == 0) {
        if (IsMarkedReadOnly(target_)) {
            ec = std::make_error_code(std::errc::permission_denied);
        } else {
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
        std::filesystem::rename(temporary_, target_, ec);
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
    struct stat replaced {};
    if (::stat(target.c_str(), &replaced) == 0)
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
    return target.string() + ".tmp-" + std::to_string(::getpid());
}

int RemoveStaleTemporaries(const std::filesystem::path& target)
{
    namespace fs = std::filesystem;
    const std::string prefix = target.filename().string() + ".tmp-";
    const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec)
        return 0;
    int removed = 0;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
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
