#include "SystemUtil.h"

#include "TempDir.h"
#include "Utf8Util.h"
#include "platform/MessageSink.h"
#include "platform/ProductSettings.h"
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>
#include <vector>

using namespace kg::platform;
using kgtest::ScopedEnv;
using kgtest::TempDir;

namespace {

struct ScriptedSink : MessageSink {
    MessageAnswer answer = MessageAnswer::Ok;
    MessageIcon icon{};
    MessageButtons buttons{};
    std::string caption, text;
    MessageAnswer Show(void*, const std::string& c, const std::string& t, MessageIcon i, MessageButtons b) override
    {
        caption = c;
        text = t;
        icon = i;
        buttons = b;
        return answer;
    }
};

struct RecordingOpener : UrlOpener {
    std::vector<std::string> opened;
    bool accept = true;
    bool Open(const std::string& target) override
    {
        opened.push_back(target);
        return accept;
    }
};

struct Settings : ::testing::Test {
    TempDir sys, user;
    ScopedEnv a{"XDG_CONFIG_DIRS", sys.path().string()};
    ScopedEnv b{"XDG_CONFIG_HOME", user.path().string()};
};

TEST_F(Settings, ReadRegistryStringUsesTheSettingsFilesThenDefaults)
{
    std::u16string out = u"unchanged";
    EXPECT_FALSE(ReadRegistryString(kProductRegistryKey, u"HelpPath", out));
    EXPECT_EQ(out, u"unchanged");

    ASSERT_TRUE(ReadRegistryString(kProductRegistryKey, u"IRPath", out));
    EXPECT_EQ(UTF8FromUTF16(out), ProductSettings::DataRoot() + "IR/");

    user.Write("Zelvorn/kolGren Free.conf", "DATPath=/u/\n");
    sys.Write("Zelvorn/kolGren Free.conf", "DATPath=/s/\n");
    ASSERT_TRUE(ReadRegistryString(kProductRegistryKey, u"DATPath", out));
    EXPECT_EQ(out, u"/s/");
}

TEST_F(Settings, ValueThatIsNotUtf8IsNotRead)
{
    user.Write("Zelvorn/kolGren Free.conf", "HelpPath=\xC3\x28\n");
    std::u16string out = u"x";
    EXPECT_FALSE(ReadRegistryString(kProductRegistryKey, u"HelpPath", out));
    EXPECT_EQ(out, u"x");
}

TEST_F(Settings, ReadFolderEndsInASeparatorOrFallsBack)
{
    struct Case {
        const char* file; // the user's settings file
        const char16_t* name;
        const char* want;
    };
    const Case cases[] = {
        {"DATPath=/u/dat\n", u"DATPath", "/u/dat/"},
        {"DATPath=/u/dat/\n", u"DATPath", "/u/dat/"},
        {"DATPath=\n", u"DATPath", ""},
        {"IRPath=/u/\xC3\x28\n", u"IRPath", "fallback"}, // no text
        {"", u"HelpPath", "fallback"}, // no such value
    };
    for (const Case& c : cases) {
        user.Write("Zelvorn/kolGren Free.conf", c.file);
        EXPECT_EQ(ReadFolder(c.name, "fallback"), c.want) << c.file;
    }
}

TEST(SystemUtil, MessageBoxMapsKindsAndAnswers)
{
    ScriptedSink sink;
    SetMessageSink(&sink);
    struct Case {
        int icon, buttons;
        MessageIcon wantIcon;
        MessageButtons wantButtons;
        MessageAnswer answer;
        int code;
    } cases[] = {
        {2, 1, MessageIcon::Error, MessageButtons::YesNo, MessageAnswer::Yes, 2},
        {1, 2, MessageIcon::Warning, MessageButtons::OkCancel, MessageAnswer::Cancel, 4},
        {0, 0, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok, 1},
        {7, 9, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::None, 0},
        {2, 1, MessageIcon::Error, MessageButtons::YesNo, MessageAnswer::No, 3},
    };
    for (const auto& c : cases) {
        sink.answer = c.answer;
        EXPECT_EQ(ShowMessageBox(nullptr, "cap", "txt", c.icon, c.buttons), c.code);
        EXPECT_EQ(sink.icon, c.wantIcon);
        EXPECT_EQ(sink.buttons, c.wantButtons);
        EXPECT_EQ(sink.caption, "cap");
        EXPECT_EQ(sink.text, "txt");
    }
    SetMessageSink(nullptr);
}

TEST(SystemUtil, FourCCToStringStopsAtZero)
{
    EXPECT_EQ(FourCCToString(0x6B676631u), "kgf1");
    EXPECT_EQ(FourCCToString(0x656C636Bu), "elck");
    EXPECT_EQ(FourCCToString(0x41420000u), "AB");
    EXPECT_EQ(FourCCToString(0), "");
}

TEST_F(Settings, OpenHelpFallsBackToTheOnlineManual)
{
    RecordingOpener opener;
    SetUrlOpener(&opener);
    OpenHelp();
    user.Write("Zelvorn/kolGren Free.conf", "HelpPath=/docs/manual.pdf\n");
    OpenHelp();
    opener.accept = false;
    OpenHelp();
    SetUrlOpener(nullptr);
    const std::string manual = std::string(kMakerWebSite) + "/manuals/kolgrenfree";
    const std::vector<std::string> want = {manual, "/docs/manual.pdf", "/docs/manual.pdf", manual};
    EXPECT_EQ(opener.opened, want);
}

} // namespace
