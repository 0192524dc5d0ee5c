#pragma once
// The readers of outside data take paths: a fuzz input is written to a file
// in a folder of the fuzzing process's own, overwritten by every input.
#include "TempDir.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kgfuzz {

/** The process's scratch folder (ends with '/'). */
inline const std::string& Folder()
{
    static const kgtest::TempDir dir;
    static const std::string folder = dir.folder();
    return folder;
}

/** Writes the input as the file `name` of the scratch folder; its path. */
inline std::string WriteInput(const uint8_t* data, size_t size, const char* name)
{
    const std::string path = Folder() + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

/** A configuration tree as compact text; aborts when a tree that was read
 *  cannot be written, which every reader must allow. */
template <typename Tree>
std::string Compact(const Tree& tree)
{
    std::string text;
    if (tree.GetDictionary()->SerializeToString(text) != 0)
        std::abort();
    return text;
}

} // namespace kgfuzz
