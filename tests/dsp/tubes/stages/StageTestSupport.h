#pragma once
#include "CZVNDatCatalogue.h"
#include "TempDir.h"
#include "TubeStageLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace stagetest {

/** The tube data files the build wrote into its data folder. */
inline std::string BuiltDataFolder()
{
    return std::string(KG_TEST_DAT_DIR) + "/";
}

/** Copies the built data files of every stage into `dir`. */
inline void CopyBuiltSet(const kgtest::TempDir& dir)
{
    CZVNDatCatalogue source(BuiltDataFolder());
    CZVNDatCatalogue target(dir.folder());
    for (int32_t index : TubeStageLibrary::StageIndices())
        std::filesystem::copy_file(source.FindEntry(index)->GetPath(), target.FindEntry(index)->GetPath(),
                                   std::filesystem::copy_options::overwrite_existing);
}

/** A folder inside `dir` whose path is longer than 300 characters (made). */
inline std::string LongFolder(const kgtest::TempDir& dir)
{
    std::filesystem::path p = dir.path();
    for (char c : {'a', 'b', 'c'})
        p /= std::string(100, c);
    std::filesystem::create_directories(p);
    return p.string() + "/";
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline double Sine(int n, double amplitude, double frequency, double rate)
{
    return amplitude * std::sin(2.0 * M_PI * frequency * n / rate);
}

} // namespace stagetest
