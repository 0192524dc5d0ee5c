#pragma once
// The shapes a file that a program reads whole can take in place of a small
// regular file: a link to one (which must still read), a link to an endless
// device, a huge sparse file, a pipe with no writer and a folder. A reader
// that takes the file whole runs out of memory on the endless and the huge
// one and waits for ever on the pipe.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace kgtest {

enum class FileShape { Regular, LinkToRegular, LinkToDevZero, HugeSparse, Fifo, Folder };

inline constexpr FileShape kAllFileShapes[] = {FileShape::Regular,       FileShape::LinkToRegular,
                                               FileShape::LinkToDevZero, FileShape::HugeSparse,
                                               FileShape::Fifo,          FileShape::Folder};

/** The size of the sparse file: far above every bound, and no disk is used. */
inline constexpr std::uintmax_t kHugeSparseBytes = std::uintmax_t(20) << 30;

inline const char* ShapeName(FileShape shape)
{
    switch (shape) {
    case FileShape::Regular:
        return "regular file";
    case FileShape::LinkToRegular:
        return "link to a regular file";
    case FileShape::LinkToDevZero:
        return "link to /dev/zero";
    case FileShape::HugeSparse:
        return "20 GiB sparse file";
    case FileShape::Fifo:
        return "pipe";
    case FileShape::Folder:
        return "folder";
    }
    return "?";
}

/** Whether a reader reads this shape as it reads a regular file. */
inline bool ShapeReads(FileShape shape)
{
    return shape == FileShape::Regular || shape == FileShape::LinkToRegular;
}

/** A phrase of the reason a reader gives for refusing the shape. */
inline const char* ShapeRefusal(FileShape shape)
{
    switch (shape) {
    case FileShape::LinkToDevZero:
        return "it is a device, not a regular file";
    case FileShape::Fifo:
        return "it is a pipe, not a regular file";
    case FileShape::HugeSparse:
        return "it is larger than";
    case FileShape::Folder:
        return "it is a folder";
    default:
        return "";
    }
}

/** Makes `path` of the given shape; the regular ones hold `content`, the
 *  sparse one holds it at its end (after 20 GiB of nothing), so that a reader
 *  only finds it by reading everything. A link's target lies beside it. */
inline void MakeFileShape(FileShape shape, const std::filesystem::path& path, const std::string& content)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(path, ec);
    switch (shape) {
    case FileShape::Regular:
        std::ofstream(path, std::ios::binary) << content;
        break;
    case FileShape::LinkToRegular: {
        const fs::path target = path.string() + ".target";
        std::ofstream(target, std::ios::binary) << content;
        fs::create_symlink(target, path);
        break;
    }
    case FileShape::LinkToDevZero:
        fs::create_symlink("/dev/zero", path);
        break;
    case FileShape::HugeSparse: {
        std::ofstream(path, std::ios::binary).close();
        fs::resize_file(path, kHugeSparseBytes - content.size());
        std::ofstream(path, std::ios::binary | std::ios::app) << content;
        break;
    }
    case FileShape::Fifo:
        if (mkfifo(path.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed: " + path.string());
        break;
    case FileShape::Folder:
        fs::create_directory(path);
        break;
    }
}

} // namespace kgtest
