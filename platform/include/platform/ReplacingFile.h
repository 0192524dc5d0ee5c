#pragma once
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace kg::platform {

/** A file saved by writing a temporary file in the target's folder and
 *  renaming it over the target once complete, so that a failed or
 *  interrupted save never leaves a half-written target: the old content
 *  stays until the new one is whole. The object owns the temporary and
 *  removes it unless `Commit` moved it into place. The caller picks the
 *  temporary's name (beside the file the target names, unique to the
 *  writer: `ProcessTemporaryFor`).
 *
 *  A target that is a symbolic link is saved where its links end, and the
 *  link stays. A replaced target keeps its permission bits (and, for the
 *  super-user, its owner); a target that is marked read-only, and one that
 *  exists and is no regular file (a device, a FIFO), is never replaced.
 *  Not thread-safe; any one thread. */
class ReplacingFile {
public:
    ReplacingFile(std::filesystem::path target, std::filesystem::path temporary);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    /** Where the content is written before `Commit`. */
    const std::filesystem::path& Temporary() const { return temporary_; }
    /** The file the content is saved as. */
    const std::filesystem::path& Target() const { return target_; }

    /** Renames the written temporary over the target (the file at the end
     *  of its links), giving it the target's permission bits first. A target
     *  marked read-only (see `IsMarkedReadOnly`) is not replaced:
     *  permission_denied; nor is one that is no regular file or folder:
     *  operation_not_supported; a loop of links: too_many_symbolic_link_levels.
     *  On failure the temporary is removed,
     *  the target is untouched and the error is answered; an empty error means
     *  the save is done. */
    std::error_code Commit();
    /** Removes the temporary now (a failed write); the target is untouched. */
    void Discard();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool pending_ = true;
};

/** True when `path` exists and may not be written by this process: the
 *  system refuses it, or no write bit is set at all. The mode bits are
 *  honoured for the super-user as well, for whom the system refuses
 *  nothing: a file or folder the user made read-only stays as it is. */
bool IsMarkedReadOnly(const std::filesystem::path& path);

/** How `WriteReplacing` ended. */
enum class ReplaceResult {
    Saved, ///< the target holds the new content
    WriteFailed, ///< the temporary could not be opened, written, flushed or closed
    RenameFailed, ///< the whole temporary could not replace the target
    ReadOnly, ///< the target is marked read-only; nothing was written
    NotAFile, ///< the target exists and is no regular file (a device, a FIFO); nothing was written
    FolderReadOnly, ///< the target's folder is marked read-only; nothing was written
};

/** Saves a file through a `ReplacingFile`: opens `temporary` for binary
 *  writing, lets `write` fill it (it answers false when it failed), flushes
 *  and closes it, then renames it over `target`. Whatever fails, the
 *  temporary is gone afterwards and the target keeps its old content; an
 *  exception from `write` passes through the same way. `error`, when given,
 *  receives the system's reason of a failed step. Any thread. */
ReplaceResult WriteReplacing(const std::filesystem::path& target, const std::filesystem::path& temporary,
                             const std::function<bool(std::FILE*)>& write, std::error_code* error = nullptr);

/** The temporary a process saves `target` through, beside the file at the
 *  end of the target's links: "<file>.tmp-<pid>", or, where that name would
 *  be longer than the file system takes, ".<hash of the file's name>.tmp-<pid>". */
std::filesystem::path ProcessTemporaryFor(const std::filesystem::path& target);

/** Removes what interrupted saves left beside `target` (beside the file at
 *  the end of its links): regular files named as `ProcessTemporaryFor` names
 *  them whose process no longer runs. Those of a running
 *  process (this one included) are kept. Answers how many were removed.
 *  Any thread. */
int RemoveStaleTemporaries(const std::filesystem::path& target);

/** How a tool writes an output file the user named. */
enum class OutputKind {
    File, ///< none yet, or a regular file (also at the end of links): saved through a `ReplacingFile`
    Device, ///< a character device that seeks (/dev/null): written into as it is
    Fifo, ///< a FIFO: written into as it is, by a writer that never seeks
};

/** What `output` is to a tool that writes a file there. An existing file
 *  that is no regular file is never replaced: anything that cannot be
 *  written into as it is (a folder, a block device, a socket, a character
 *  device that cannot seek or be opened) answers nothing, and `why` says
 *  what it is ("it is a block device"). Any thread. */
std::optional<OutputKind> KindOfOutput(const std::filesystem::path& output, std::string& why);

} // namespace kg::platform
