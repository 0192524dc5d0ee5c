/*
 * Tests the key-address builders and parsers, path splitting for narrow and UTF-16 strings, text
 * conversions, and folder lookup and creation. Each key-address builder is checked against its
 * exact text and against its parser. A parser must return false and leave its outputs alone for
 * any other kind of address or for a number outside 32 bits. The folder tests point HOME and the
 * XDG variables at a temporary directory through ScopedEnv and write the user-dirs file there.
 */
#include "TempDir.h"
#include "ZVNFolderUtil.h"
#include "ZVNKeyAddress.h"
#include "ZVNTextUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace {

TEST(KeyAddress, BuildersAndParsersAgree)
{
    // Content and config numbers are zero-padded to three digits and effect numbers to two; route
    // numbers are not padded.
    EXPECT_EQ(
        MakeChainContentKeyAddress(5),
        "<dict><key>Program</key><dict><key>Chain Contents</key><dict><key>Content 005</key></dict></dict></dict>");
    EXPECT_EQ(MakeChainConfigKeyAddress(5),
              "<dict><key>Program</key><dict><key>Chain Configs</key><dict><key>Config 005</key></dict></dict></dict>");
    EXPECT_EQ(MakeNoteRouteKeyAddress(12), "<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Note "
                                           "Routes</key><dict><key>Route 12</key></dict></dict></dict></dict>");
    EXPECT_EQ(MakeControlRouteKeyAddress(5), "<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Control "
                                             "Routes</key><dict><key>Route 5</key></dict></dict></dict></dict>");
    EXPECT_EQ(MakeChainContentEffectKeyAddress(3, 7),
              "<dict><key>Program</key><dict><key>Chain Contents</key><dict><key>Content 003</key><dict><key>Effect "
              "07</key></dict></dict></dict></dict>");
    EXPECT_EQ(MakeCrosspointName(2, 2), "Crosspoint 2 x 2");

    // Numbers longer than the padding, such as 1234 and 100000, still round-trip, so the padding
    // is only a minimum width; n % 100 keeps the effect number within two digits, e.g. 34 for
    // 1234.
    for (int32_t n : {0, 5, 42, 999, 1234, 100000}) {
        int32_t a = -7, b = -7;
        EXPECT_TRUE(ParseChainContentKeyAddress(MakeChainContentKeyAddress(n), a));
        EXPECT_EQ(a, n);
        EXPECT_TRUE(ParseChainConfigKeyAddress(MakeChainConfigKeyAddress(n), a));
        EXPECT_EQ(a, n);
        EXPECT_TRUE(ParseControlRouteKeyAddress(MakeControlRouteKeyAddress(n), a));
        EXPECT_EQ(a, n);
        EXPECT_TRUE(ParseNoteRouteKeyAddress(MakeNoteRouteKeyAddress(n), a));
        EXPECT_EQ(a, n);
        EXPECT_TRUE(ParseChainContentEffectKeyAddress(MakeChainContentEffectKeyAddress(n, n % 100), a, b));
        EXPECT_EQ(a, n);
        EXPECT_EQ(b, n % 100);
    }
    int32_t x = 0, y = 0;
    // Parsers match the whole address, so the wrong parser refuses a config address, a note route,
    // or a content address with an effect inside it.
    EXPECT_FALSE(ParseChainContentKeyAddress(MakeChainConfigKeyAddress(1), x));
    EXPECT_FALSE(ParseControlRouteKeyAddress(MakeNoteRouteKeyAddress(1), x));
    EXPECT_FALSE(ParseChainContentKeyAddress(MakeChainContentEffectKeyAddress(1, 2), x));
    EXPECT_FALSE(ParseChainContentEffectKeyAddress(MakeChainContentKeyAddress(1), x, y));
    // An empty number is refused.
    EXPECT_FALSE(ParseChainConfigKeyAddress("<dict><key>Program</key><dict><key>Chain Configs</key><dict><key>Config "
                                            "</key></dict></dict></dict>",
                                            x));

    // Numbers are read within 32 bits; one outside is refused, never
    // wrapped onto another content (2^32 + 5 would otherwise name Content 005).
    const struct {
        const char* number;
        bool accepted;
        int32_t value;
    } numbers[] = {
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"4294967301", false, 0},
        {"18446744073709551621", false, 0},
        {"99999999999999999999999", false, 0},
    };
    // 18446744073709551621 is 2^64 + 5, which would wrap to 5 even in 64-bit arithmetic.
    for (const auto& n : numbers) {
        const std::string address = "<dict><key>Program</key><dict><key>Chain Contents</key><dict><key>Content " +
                                    std::string(n.number) + "</key></dict></dict></dict>";
        // got starts at -7, so the test can see that a refused address leaves it unwritten.
        int32_t got = -7;
        EXPECT_EQ(ParseChainContentKeyAddress(address, got), n.accepted) << n.number;
        EXPECT_EQ(got, n.accepted ? n.value : -7) << n.number;
    }
}

TEST(KeyAddress, LastKey)
{
    // -1 for an empty map; otherwise the largest key, because the map orders its keys whatever
    // order they were inserted in.
    EXPECT_EQ(GetLastKey(std::map<int32_t, int>{}), -1);
    EXPECT_EQ(GetLastKey(std::map<int32_t, int>{{3, 0}, {-1, 0}, {17, 0}}), 17);
}

struct PathCase {
    const char* path;
    const char* folder;
    const char* extension;
    const char* base;
};

TEST(TextUtil, NarrowPathParts)
{
    // Both separators split; the folder keeps its trailing separator, and the extension follows
    // the last dot of the file name only, so a dot in a folder name such as u.v or Mix.v2 is no
    // extension.
    const PathCase cases[] = {
        {"/home/u/take.one.wav", "/home/u/", "wav", "take.one"},
        {"/home/u.v/take", "/home/u.v/", "", "take"},
        {"C:\\Audio\\Mix.v2\\song", "C:\\Audio\\Mix.v2\\", "", "song"},
        {"C:\\Audio\\song.aif", "C:\\Audio\\", "aif", "song"},
        {"song.wav", "", "wav", "song"},
        {"/dir/", "/dir/", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(ExtractExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(ExtractBaseName(c.path), c.base) << c.path;
    }
    EXPECT_EQ(ExtractFileName("/a/b.wav"), "b.wav");
    // ExtractPathHead gives the text before the first separator, which is empty for a path that
    // begins with one.
    EXPECT_EQ(ExtractPathHead("/a/b.wav"), "");
    EXPECT_EQ(ExtractPathHead("a\\b.wav"), "a");
}

TEST(TextUtil, WidePathParts)
{
    const PathCase cases[] = {
        {"C:\\Docs.old\\bank", "C:\\Docs.old\\", "", "bank"},
        {"C:\\Docs\\bank.zvnx", "C:\\Docs\\", "zvnx", "bank"},
        {"/home/u.v/take", "/home/u.v/", "", "take"},
        {"/home/u/\xC5\xBE.wav", "/home/u/", "wav", "\xC5\xBE"},
    };
    for (const auto& c : cases) {
        // The same rules on UTF-16, including a non-ASCII base name that must survive both
        // conversions.
        const std::u16string p = Utf8ToWide(c.path);
        EXPECT_EQ(WideToUtf8(ExtractFolderW(p)), c.folder) << c.path;
        EXPECT_EQ(WideToUtf8(ExtractExtensionW(p)), c.extension) << c.path;
        EXPECT_EQ(WideToUtf8(ExtractBaseNameW(p)), c.base) << c.path;
    }
}

TEST(TextUtil, Conversions)
{
    const std::string text = "kolGren \xC5\xBElu\xC5\xA5 \xF0\x9F\x8E\xB8";
    const std::u16string wide = Utf8ToWide(text);
    EXPECT_EQ(wide.size(), 15u) << "the guitar takes a surrogate pair";
    EXPECT_EQ(WideToUtf8(wide), text);
    EXPECT_EQ(WideToAnsi(AnsiToWide(text)), text);
    // Invalid input gives an empty result rather than a partial one.
    EXPECT_TRUE(Utf8ToWide("\xC3(").empty()) << "invalid UTF-8";
    EXPECT_TRUE(WideToUtf8(std::u16string(1, char16_t(0xD800))).empty()) << "unpaired surrogate";
}

TEST(FolderUtil, XdgFolders)
{
    kgtest::TempDir dir;
    const std::string home = dir.path().string();
    kgtest::ScopedEnv h("HOME", home);
    kgtest::ScopedEnv c("XDG_CONFIG_HOME", home + "/cfg");
    kgtest::ScopedEnv d("XDG_DATA_HOME", home + "/data");
    // With no user-dirs file yet, the documents folder is HOME plus the suffix.
    EXPECT_EQ(WideToUtf8(GetMyDocumentsFolder(u"/kolGren")), home + "/kolGren") << "falls back to home";
    // The file is read from XDG_CONFIG_HOME; comment lines are skipped and $HOME is expanded.
    dir.Write("cfg/user-dirs.dirs",
              "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\nXDG_MUSIC_DIR=\"/srv/music/\"\n");
    EXPECT_EQ(WideToUtf8(GetMyDocumentsFolder(u"/kolGren")), home + "/Dokumenty/kolGren");
    // The trailing slash of the music entry is dropped.
    EXPECT_EQ(WideToUtf8(GetMyMusicFolder(u"")), "/srv/music");
    // Local app data lies under XDG_DATA_HOME, then a fixed folder, then the given name.
    EXPECT_EQ(WideToUtf8(GetLocalAppDataFolder(u"tonehost")), home + "/data/Zelvorn/tonehost");
    // Read as a shell sources it: the last assignment wins.
    dir.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"$HOME/Second\"\n");
    EXPECT_EQ(WideToUtf8(GetMyDocumentsFolder(u"")), home + "/Second");
}

TEST(FolderUtil, CheckOrCreate)
{
    kgtest::TempDir dir;
    const std::u16string existing = Utf8ToWide(dir.path().string());
    // -1 for a folder that already exists.
    EXPECT_EQ(CheckOrCreateFolder(existing, true), -1);
    const std::u16string nested = Utf8ToWide((dir.path() / "a/b/c").string());
    // With creation off, the missing a/b/c gives 3 and nothing is made.
    EXPECT_EQ(CheckOrCreateFolder(nested, false), 3);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));
    // With creation on, the same path gives 0 and all three levels exist afterwards.
    EXPECT_EQ(CheckOrCreateFolder(nested, true), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a/b/c"));
    dir.Write("file", "x");
    // A path beneath a regular file cannot be created and gives a positive result.
    EXPECT_GT(CheckOrCreateFolder(Utf8ToWide((dir.path() / "file/sub").string()), true), 0);
}

} // namespace
