// Saving through a temporary file renamed over the target.
#include "platform/ReplacingFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using kg::platform::ReplaceResult;
using kg::platform::WriteReplacing;

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReplacingFileTest : public ::testing::Test {
protected:
    kgtest::TempDir dir;
    std::filesystem::path target = dir.Write("state.bin", "old");
    std::filesystem::path temporary = dir.path() / "state.bin.partial";

    ReplaceResult Save(const std::string& bytes, bool succeed = true)
    {
        return WriteReplacing(target, temporary, [&](std::FILE* file) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            return succeed;
        });
    }
};

TEST_F(ReplacingFileTest, ReplacesTheTargetAndLeavesNoTemporary)
{
    EXPECT_EQ(Save("new content"), ReplaceResult::Saved);
    EXPECT_EQ(Read(target), "new content");
    EXPECT_FALSE(std::filesystem::exists(temporary));

    std::filesystem::remove(target);
    EXPECT_EQ(Save("fresh"), ReplaceResult::Saved);
    EXPECT_EQ(Read(target), "fresh");
}

TEST_F(ReplacingFileTest, AFailedSaveKeepsTheOldContent)
{
    // The writer fails, the writer throws, the temporary cannot be made,
    // the rename cannot happen: every time the old file stays whole.
    EXPECT_EQ(Save("half", false), ReplaceResult::WriteFailed);
    EXPECT_THROW(WriteReplacing(target, temporary, [](std::FILE*) -> bool { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_EQ(WriteReplacing(target, dir.path() / "no-folder" / "tmp", [](std::FILE*) { return true; }),
              ReplaceResult::WriteFailed);
    const auto folderTarget = dir.path() / "a-folder";
    std::filesystem::create_directories(folderTarget / "child");
    EXPECT_EQ(WriteReplacing(folderTarget, temporary, [](std::FILE*) { return true; }), ReplaceResult::RenameFailed);
    EXPECT_TRUE(std::filesystem::is_directory(folderTarget / "child"));

    EXPECT_EQ(Read(target), "old");
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST_F(ReplacingFileTest, AnUncommittedFileRemovesItsTemporary)
{
    {
        kg::platform::ReplacingFile file(target, temporary);
        std::ofstream(file.Temporary()) << "partial";
        ASSERT_TRUE(std::filesystem::exists(temporary));
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(Read(target), "old");
}

TEST_F(ReplacingFileTest, AReplacedFileKeepsItsModeAndAReadOnlyOneIsNotReplaced)
{
    // Through both ways in: the whole save, and a temporary written by the
    // caller and committed. The mode bits bind the super-user here too.
    using std::filesystem::perms;
    const auto commit = [&](const std::string& bytes) {
        kg::platform::ReplacingFile file(target, temporary);
        std::ofstream(file.Temporary()) << bytes;
        return file.Commit();
    };
    std::filesystem::permissions(target, perms::owner_read | perms::owner_write);
    EXPECT_EQ(Save("saved"), ReplaceResult::Saved);
    EXPECT_EQ(std::filesystem::status(target).permissions(), perms::owner_read | perms::owner_write);
    EXPECT_FALSE(commit("committed"));
    EXPECT_EQ(std::filesystem::status(target).permissions(), perms::owner_read | perms::owner_write);

    std::filesystem::permissions(target, perms::owner_read | perms::group_read);
    EXPECT_EQ(Save("refused"), ReplaceResult::ReadOnly);
    EXPECT_EQ(commit("refused"), std::errc::permission_denied);
    EXPECT_EQ(Read(target), "committed");
    EXPECT_FALSE(std::filesystem::exists(temporary));
    std::filesystem::permissions(target, perms::owner_all);

    std::filesystem::permissions(dir.path(), perms::owner_read | perms::owner_exec);
    EXPECT_EQ(Save("refused"), ReplaceResult::FolderReadOnly);
    std::filesystem::permissions(dir.path(), perms::owner_all);
    EXPECT_EQ(Read(target), "committed");
}

} // namespace
