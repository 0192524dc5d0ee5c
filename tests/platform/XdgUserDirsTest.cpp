// The XDG user-dirs reader both programs find their documents folders with.
#include "platform/XdgUserDirs.h"

#include "FileShapes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

using kg::platform::ParseUserDir;

TEST(XdgUserDirs, ReadsEntriesAsAShellWould)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n", "/home/ana/Dokumenty"},
        {"XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/ana"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/ana"},
        {"XDG_DOCUMENTS_DIR=\"/\"\n", "/"},
        {"  \tXDG_DOCUMENTS_DIR=\"/indented\"", "/indented"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My Documents\"  # trailing note\n", "/home/ana/My Documents"},
        {"XDG_DOCUMENTS_DIR=\"/a \\\"quoted\\\" \\$name\\\\x\"\n", "/a \"quoted\" $name\\x"},
        {"XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"/second\"\n", "/second"},
        {"XDG_DOCUMENTS_DIR=\"/kept\"\nXDG_DOCUMENTS_DIR=\"relative\"\n", "/kept"},
        {"XDG_DOCUMENTS_DIR=\"/dos\"\r\n", "/dos"},
        // Comments, other keys and malformed values name nothing.
        {"# XDG_DOCUMENTS_DIR=\"/commented\"\n", ""},
        {"  # XDG_DOCUMENTS_DIR=\"/commented\"\n", ""},
        {"XDG_DOCUMENTS_DIRX=\"/other\"\nXDG_MUSIC_DIR=\"/music\"\n", ""},
        {"XDG_DOCUMENTS_DIR=/unquoted\n", ""},
        {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"/unterminated\n", ""},
        {"XDG_DOCUMENTS_DIR=\"\"\n", ""},
        {"XDG_DOCUMENTS_DIR = \"/spaced\"\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseUserDir(c.text, "XDG_DOCUMENTS_DIR", "/home/ana"), c.expected) << c.text;
}

TEST(XdgUserDirs, ReadsTheFileUnderTheConfigFolder)
{
    kgtest::TempDir dir;
    dir.Write("cfg/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
    dir.Write("home/.config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Default\"\n");
    const std::string home = dir.folder() + "home";
    {
        kgtest::ScopedEnv config("XDG_CONFIG_HOME", dir.folder() + "cfg");
        EXPECT_EQ(kg::platform::ReadUserDir("XDG_MUSIC_DIR", home), home + "/Musik");
        EXPECT_EQ(kg::platform::ReadUserDir("XDG_VIDEOS_DIR", home), "");
    }
    {
        // A relative configuration folder is ignored, as the base-directory rules ask.
        kgtest::ScopedEnv config("XDG_CONFIG_HOME", "cfg");
        EXPECT_EQ(kg::platform::ReadUserDir("XDG_MUSIC_DIR", home), home + "/Default");
    }
    kgtest::ScopedEnv config("XDG_CONFIG_HOME", dir.folder() + "missing");
    EXPECT_EQ(kg::platform::ReadUserDir("XDG_MUSIC_DIR", home), "");
}

// A user-dirs file that is no small regular file (an endless device, a huge
// sparse file, a pipe, a folder) names no folder: it is not read, and it is
// named with the reason on the standard error stream. A link to a regular
// file reads as the file.
TEST(XdgUserDirs, FileThatIsNoSmallRegularFileIsNotReadAndNamed)
{
    kgtest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "cfg");
    const std::filesystem::path file = dir.path() / "cfg/user-dirs.dirs";
    kgtest::ScopedEnv config("XDG_CONFIG_HOME", dir.folder() + "cfg");
    const std::string home = dir.folder() + "home";
    for (const kgtest::FileShape shape : kgtest::kAllFileShapes) {
        SCOPED_TRACE(kgtest::ShapeName(shape));
        kgtest::MakeFileShape(shape, file, "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
        ::testing::internal::CaptureStderr();
        const std::string music = kg::platform::ReadUserDir("XDG_MUSIC_DIR", home);
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (kgtest::ShapeReads(shape)) {
            EXPECT_EQ(music, home + "/Musik");
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(music, "");
            EXPECT_NE(said.find("\"" + file.string() + "\" was not read: "), std::string::npos) << said;
            EXPECT_NE(said.find(kgtest::ShapeRefusal(shape)), std::string::npos) << said;
        }
    }
}

} // namespace
