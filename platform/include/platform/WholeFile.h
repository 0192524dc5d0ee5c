#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace kg::platform {

/** One mebibyte, the unit the bounds of whole-file reads are given in. */
inline constexpr std::uintmax_t kMebibyte = std::uintmax_t(1) << 20;

/** What `ReadWholeFile` found. */
struct WholeFile {
    /** The file's bytes, when it was read. */
    std::string text;
    /** Empty when the file was read; otherwise why not, as a phrase that
     *  follows the file's name ("it is a folder", "it is larger than 1 MiB
     *  (...)", "it does not exist", ...). */
    std::string problem;
    /** Nothing is there (a link that leads nowhere included). */
    bool missing = false;

    bool Read() const noexcept { return problem.empty(); }
};

/** Reads the whole of a regular file of at most `maxBytes` bytes; links are
 *  followed. A folder, a device, a pipe or a socket is refused without being
 *  opened (opening some devices acts on them, and a pipe would wait for a
 *  writer), and so is a file larger than the bound, before a byte of it is
 *  read: a reader never runs out of memory on an endless or huge file. The
 *  bound also holds for a file that grows while it is read. The path is
 *  handed to the system as it is. Any thread. */
WholeFile ReadWholeFile(const std::string& path, std::uintmax_t maxBytes);

/** ReadWholeFile for a reader that goes on without the file (settings read
 *  from whichever file is there): the text, or none when the file is missing
 *  or refused. A refusal is written to the standard error stream as a line
 *  naming the file and the reason, once per process for each file and
 *  reason; a missing file is not. Any thread. */
std::optional<std::string> ReadFileIfThere(const std::string& path, std::uintmax_t maxBytes);

} // namespace kg::platform
