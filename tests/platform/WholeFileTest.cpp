// The bounded whole-file read every reader of a settings, property-list,
// preset or state file goes through.
#include "platform/WholeFile.h"

#include "FileShapes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

using kg::platform::ReadWholeFile;

// Each shape from the shared helpers is made at the same path in turn. No shape counts as missing,
// since something exists at the path. Shapes that are refused must leave text empty and give a
// problem naming that shape's refusal.
TEST(WholeFile, ReadsOnlyARegularFileWithinItsBound)
{
    kgtest::TempDir dir;
    const std::string content = "Name=value\n";
    for (const kgtest::FileShape shape : kgtest::kAllFileShapes) {
        SCOPED_TRACE(kgtest::ShapeName(shape));
        const std::filesystem::path file = dir.path() / "file";
        kgtest::MakeFileShape(shape, file, content);
        // A mebibyte is far above the content size, so only the file's shape can decide whether it
        // is read.
        const kg::platform::WholeFile read = ReadWholeFile(file.string(), kg::platform::kMebibyte);
        EXPECT_FALSE(read.missing);
        if (kgtest::ShapeReads(shape)) {
            EXPECT_TRUE(read.Read()) << read.problem;
            EXPECT_EQ(read.text, content);
        } else {
            EXPECT_FALSE(read.Read());
            EXPECT_TRUE(read.text.empty());
            EXPECT_NE(read.problem.find(kgtest::ShapeRefusal(shape)), std::string::npos) << read.problem;
        }
    }
}

TEST(WholeFile, TheBoundIsTheLargestSizeRead)
{
    kgtest::TempDir dir;
    const std::string atBound(4096, 'x');
    const std::string file = dir.Write("bound", atBound).string();
    // The bound is inclusive: a 4096-byte file reads whole at bound 4096 but is refused at 4095,
    // and the message gives both the bound and the actual size.
    EXPECT_EQ(ReadWholeFile(file, 4096).text, atBound);
    const kg::platform::WholeFile over = ReadWholeFile(file, 4095);
    EXPECT_FALSE(over.Read());
    EXPECT_EQ(over.problem, "it is larger than 4095 bytes (4096 bytes)");
    // An empty file at bound zero still reads with no problem, because zero bytes do not exceed a
    // zero bound.
    EXPECT_EQ(ReadWholeFile(dir.Write("empty", "").string(), 0).problem, "");

    const kg::platform::WholeFile missing = ReadWholeFile(dir.folder() + "none", 4096);
    EXPECT_TRUE(missing.missing);
    EXPECT_EQ(missing.problem, "it does not exist");
    // A link whose target does not exist is reported as missing, the same as an absent path.
    std::filesystem::create_symlink(dir.path() / "gone", dir.path() / "dangling");
    EXPECT_TRUE(ReadWholeFile(dir.folder() + "dangling", 4096).missing);
    // Asking for a path beneath a regular file fails, but it is not reported as missing, so
    // callers can tell it apart from an absent file.
    EXPECT_FALSE(ReadWholeFile(dir.folder() + "bound/below", 4096).missing) << "a file is no folder";
}

} // namespace
