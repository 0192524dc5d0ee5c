// Saving through a temporary file renamed over the target.
#include "platform/ReplacingFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kg::platform::ProcessTemporaryFor;
using kg::platform::ReplaceResult;
using kg::platform::WriteReplacing;

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/** The names in `folder`, sorted. */
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/** Saves `bytes` as `target` through its process temporary, as the
 *  programs' savers do. */
ReplaceResult SaveAsTheProgramsDo(const fs::path& target, const std::string& bytes)
{
    return WriteReplacing(target, ProcessTemporaryFor(target), [&](std::FILE* file) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
}

/** The same save through a ReplacingFile the caller writes and commits. */
std::error_code CommitAsTheToolsDo(const fs::path& target, const std::string& bytes)
{
    kg::platform::ReplacingFile file(target, ProcessTemporaryFor(target));
    std::ofstream(file.Temporary(), std::ios::binary) << bytes;
    return file.Commit();
}

/** Writes what a save of `target` by a process that has ended left. */
void LeaveTheTemporaryOfAnEndedSave(const fs::path& target)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::ofstream(ProcessTemporaryFor(target)) << "cut";
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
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

// A link (as dotfile managers make) is saved through onto the file it
// names and stays a link; the file keeps its mode, and the temporary was
// beside it, so nothing is left in either folder.
TEST_F(ReplacingFileTest, ALinkIsSavedThroughOntoTheFileItNames)
{
    const fs::path dotfiles = dir.path() / "dotfiles";
    const fs::path config = dir.path() / "config";
    fs::create_directories(dotfiles);
    fs::create_directories(config);
    struct Case {
        const char* what;
        std::vector<std::pair<fs::path, fs::path>> links; // link, where it points; the first is saved
        fs::path file; // where the content must land
        bool exists; // whether that file is there before
    };
    const Case cases[] = {
        {"an absolute link", {{config / "a.plist", dotfiles / "a.plist"}}, dotfiles / "a.plist", true},
        {"a relative link", {{config / "b.plist", "../dotfiles/b.plist"}}, dotfiles / "b.plist", true},
        {"a chain of relative links",
         {{config / "c.plist", "../dotfiles/c-link"}, {dotfiles / "c-link", "c.plist"}},
         dotfiles / "c.plist",
         true},
        {"a link to a file not made yet", {{config / "d.plist", "../dotfiles/d.plist"}}, dotfiles / "d.plist", false},
    };
    for (const bool commit : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (commit ? ", committed" : ", saved whole"));
            for (const auto& [link, to] : c.links)
                fs::create_symlink(to, link);
            if (c.exists) {
                std::ofstream(c.file) << "old";
                fs::permissions(c.file, fs::perms(0640));
            }
            const fs::path& saved = c.links.front().first;
            if (commit) {
                EXPECT_FALSE(CommitAsTheToolsDo(saved, "new"));
            } else {
                EXPECT_EQ(SaveAsTheProgramsDo(saved, "new"), ReplaceResult::Saved);
            }
            EXPECT_EQ(Read(c.file), "new");
            if (c.exists) {
                EXPECT_EQ(fs::status(c.file).permissions(), fs::perms(0640));
            }
            for (const auto& [link, to] : c.links) {
                EXPECT_TRUE(fs::is_symlink(link)) << link;
                EXPECT_EQ(fs::read_symlink(link), to);
            }
            const std::vector<std::string> left = Names(config);
            const std::vector<std::string> there = Names(dotfiles);
            for (const auto& name : left)
                EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
            for (const auto& name : there)
                EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
            for (const auto& [link, to] : c.links)
                fs::remove(link);
            fs::remove(c.file);
        }
    }
}

// Where the links lead nowhere a file can be saved, the save fails and the
// links stay as they were.
TEST_F(ReplacingFileTest, ALinkThatLeadsNowhereFailsAndStays)
{
    const fs::path loop = dir.path() / "loop";
    fs::create_symlink("loop-back", loop);
    fs::create_symlink("loop", dir.path() / "loop-back");
    const fs::path missing = dir.path() / "missing";
    fs::create_symlink("no-folder/file", missing);
    const std::vector<std::string> before = Names(dir.path());

    EXPECT_EQ(SaveAsTheProgramsDo(loop, "new"), ReplaceResult::RenameFailed);
    EXPECT_EQ(CommitAsTheToolsDo(loop, "new"), std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(SaveAsTheProgramsDo(missing, "new"), ReplaceResult::WriteFailed);
    EXPECT_EQ(Names(dir.path()), before);
    EXPECT_EQ(fs::read_symlink(loop), "loop-back");
    EXPECT_EQ(fs::read_symlink(missing), "no-folder/file");
}

// A target that exists and is no regular file is not the saver's to put a
// file in place of: not a FIFO, not a device (the machine's /dev/null when
// the super-user saves onto it), also not through a link.
TEST_F(ReplacingFileTest, AFifoOrADeviceIsNeverReplaced)
{
    const fs::path fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path nullLink = dir.path() / "null-link";
    fs::create_symlink("/dev/null", nullLink);
    std::vector<fs::path> targets{fifo, nullLink};
    // A device of its own, where the system lets this user make one.
    const fs::path device = dir.path() / "device";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets.push_back(device);
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        const fs::file_type type = fs::status(target).type();
        EXPECT_EQ(SaveAsTheProgramsDo(target, "new"), ReplaceResult::NotAFile);
        EXPECT_EQ(CommitAsTheToolsDo(target, "new"), std::errc::operation_not_supported);
        EXPECT_EQ(fs::status(target).type(), type);
    }
    EXPECT_TRUE(fs::is_symlink(nullLink));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    for (const auto& name : Names(dir.path()))
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

// The temporary's name fits the file system whatever the target's length;
// where "<name>.tmp-<pid>" does not, a short one stands in, which the
// clean-up of ended saves still knows as the target's.
TEST_F(ReplacingFileTest, AnyNameTheFileSystemTakesIsSavedAndItsTemporariesCleanedUp)
{
    for (const size_t length : {size_t(8), size_t(200), size_t(248), size_t(255)}) {
        SCOPED_TRACE(length);
        const fs::path target = dir.path() / (std::string(length - 4, 'n') + ".wav");
        const fs::path temporary = ProcessTemporaryFor(target);
        EXPECT_EQ(temporary.parent_path(), target.parent_path());
        EXPECT_LE(temporary.filename().string().size(), 255u);
        EXPECT_EQ(SaveAsTheProgramsDo(target, "whole"), ReplaceResult::Saved);
        EXPECT_FALSE(CommitAsTheToolsDo(target, "committed"));
        EXPECT_EQ(Read(target), "committed");

        // What an ended save left is removed; this process's own is kept.
        LeaveTheTemporaryOfAnEndedSave(target);
        std::ofstream(temporary) << "in progress";
        ASSERT_EQ(Names(dir.path()).size(), 4u); // state.bin, the target, two temporaries
        EXPECT_EQ(kg::platform::RemoveStaleTemporaries(target), 1);
        EXPECT_TRUE(fs::exists(temporary));
        fs::remove(temporary);
        fs::remove(target);
    }
}

// Temporaries of a linked file are beside the file, and are cleaned up
// there.
TEST_F(ReplacingFileTest, TheTemporariesOfALinkedFileAreCleanedUpBesideIt)
{
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path link = dir.path() / "link.plist";
    fs::create_symlink("elsewhere/file.plist", link);
    LeaveTheTemporaryOfAnEndedSave(link);
    ASSERT_EQ(Names(elsewhere).size(), 1u);
    EXPECT_EQ(Names(elsewhere).front().rfind("file.plist.tmp-", 0), 0u);
    EXPECT_EQ(kg::platform::RemoveStaleTemporaries(link), 1);
    EXPECT_TRUE(Names(elsewhere).empty());
}

// What a tool makes of an output path: a file it replaces, a device or
// FIFO it writes into, or, for anything else, why not.
TEST(KindOfOutput, NamesWhatCannotBeWrittenIntoAsItIs)
{
    using kg::platform::OutputKind;
    kgtest::TempDir dir;
    const fs::path fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir.path() / "null-link");
    fs::create_symlink("later.wav", dir.path() / "dangling");
    const fs::path socketPath = dir.path() / "socket";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    struct Case {
        fs::path output;
        std::optional<OutputKind> kind;
        std::string why;
    };
    const Case cases[] = {
        {dir.Write("old.wav", "old"), OutputKind::File, ""},
        {dir.path() / "new.wav", OutputKind::File, ""},
        {dir.path() / "dangling", OutputKind::File, ""},
        {"/dev/null", OutputKind::Device, ""},
        {dir.path() / "null-link", OutputKind::Device, ""},
        {fifo, OutputKind::Fifo, ""},
        {dir.path(), std::nullopt, "it is a folder"},
        {socketPath, std::nullopt, "it is a socket"},
        {"/dev/ptmx", std::nullopt, "it is a character device that cannot seek"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.string());
        std::string why;
        EXPECT_EQ(kg::platform::KindOfOutput(c.output, why), c.kind);
        EXPECT_EQ(why, c.why);
    }
    ::close(listening);
    const fs::path block = dir.path() / "block";
    // Of no device at all (0:0 opens none), should it ever be written into.
    if (::mknod(block.c_str(), S_IFBLK | 0600, makedev(0, 0)) == 0) {
        std::string why;
        EXPECT_EQ(kg::platform::KindOfOutput(block, why), std::nullopt);
        EXPECT_EQ(why, "it is a block device");
    }
}

} // namespace
