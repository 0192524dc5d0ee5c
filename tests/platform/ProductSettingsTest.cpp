#include "platform/ProductSettings.h"

#include "FileShapes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using kg::platform::ProductSettings;
using kgtest::ScopedEnv;
using kgtest::TempDir;

namespace {
const char* kKey = "Software\\Zelvorn\\kolGren Free";
}

struct ProductSettingsTest : ::testing::Test {
    TempDir sys;
    TempDir user;
    ScopedEnv sysEnv{"XDG_CONFIG_DIRS", sys.path().string()};
    ScopedEnv userEnv{"XDG_CONFIG_HOME", user.path().string()};
};

TEST_F(ProductSettingsTest, LooksUpSystemThenUserThenDefaults)
{
    // No files: the defaults, beside the running module.
    auto dat = ProductSettings::Read(kKey, "DATPath");
    ASSERT_TRUE(dat);
    EXPECT_EQ(*dat, ProductSettings::DataRoot() + "DAT/");
    EXPECT_FALSE(ProductSettings::Read(kKey, "HelpPath"));

    user.Write("Zelvorn/kolGren Free.conf", "# user\nDATPath = /user/dat/\nHelpPath=/doc.pdf\n");
    EXPECT_EQ(*ProductSettings::Read(kKey, "DATPath"), "/user/dat/");
    EXPECT_EQ(*ProductSettings::Read(kKey, "helppath"), "/doc.pdf");

    sys.Write("Zelvorn/kolGren Free.conf", "[kolGren Free]\nDATPath=/sys/dat/\n");
    EXPECT_EQ(*ProductSettings::Read(kKey, "DATPath"), "/sys/dat/");
    EXPECT_EQ(*ProductSettings::Read(kKey, "HelpPath"), "/doc.pdf");
    EXPECT_EQ(*ProductSettings::Read(kKey, "IRPath"), ProductSettings::DataRoot() + "IR/");
}

TEST_F(ProductSettingsTest, CandidateFilesFollowTheXdgFolders)
{
    ScopedEnv dirs{"XDG_CONFIG_DIRS", "/a:/b"};
    const auto files = ProductSettings::CandidateFiles(kKey);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], "/a/Zelvorn/kolGren Free.conf");
    EXPECT_EQ(files[1], "/b/Zelvorn/kolGren Free.conf");
    EXPECT_EQ(files[2], user.path().string() + "/Zelvorn/kolGren Free.conf");
}

TEST_F(ProductSettingsTest, LongValuesAreReadWhole)
{
    const std::string longPath = "/" + std::string(600, 'x') + "/";
    user.Write("Zelvorn/kolGren Free.conf", "DATPath=" + longPath); // no final line end
    EXPECT_EQ(*ProductSettings::Read(kKey, "DATPath"), longPath);
}

// A settings file that is no small regular file (an endless device, a huge
// sparse file, a pipe, a folder) is passed over unread, named with the reason
// on the standard error stream, and the next file answers; a link to a
// regular file reads as the file.
TEST_F(ProductSettingsTest, FileThatIsNoSmallRegularFileIsPassedOverAndNamed)
{
    user.Write("Zelvorn/kolGren Free.conf", "DATPath=/user/dat/\n");
    std::filesystem::create_directories(sys.path() / "Zelvorn");
    const std::filesystem::path system = sys.path() / "Zelvorn/kolGren Free.conf";
    for (const kgtest::FileShape shape : kgtest::kAllFileShapes) {
        SCOPED_TRACE(kgtest::ShapeName(shape));
        kgtest::MakeFileShape(shape, system, "DATPath=/sys/dat/\n");
        ::testing::internal::CaptureStderr();
        const auto dat = ProductSettings::Read(kKey, "DATPath");
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(dat);
        if (kgtest::ShapeReads(shape)) {
            EXPECT_EQ(*dat, "/sys/dat/");
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(*dat, "/user/dat/");
            EXPECT_NE(said.find("\"" + system.string() + "\" was not read: "), std::string::npos) << said;
            EXPECT_NE(said.find(kgtest::ShapeRefusal(shape)), std::string::npos) << said;
        }
    }
}
