#include "SystemUtil.h"

#include "Utf8Util.h"
#include "platform/MessageSink.h"
#include "platform/ProductSettings.h"
#include "platform/UrlOpener.h"

using namespace kg::platform;

bool ReadRegistryString(const std::u16string& key, const std::u16string& name, std::u16string& out, bool /*view64*/)
{
    std::string key8, name8;
    try {
        key8 = UTF8FromUTF16(key);
        name8 = UTF8FromUTF16(name);
    } catch (const utf8util::utf8_conversion_error&) {
        return false;
    }
    const auto value = ProductSettings::Read(key8, name8);
    if (!value)
        return false;
    std::u16string wide;
    try {
        wide = UTF16FromUTF8(*value);
    } catch (const utf8util::utf8_conversion_error&) {
        return false; // a value that is not text is not a REG_SZ
    }
    out = std::move(wide);
    return true;
}

std::string ReadFolder(const char16_t* name, const std::string& fallback)
{
    std::u16string value;
    if (ReadRegistryString(kProductRegistryKey, name, value)) {
        try {
            std::string folder = UTF8FromUTF16(value);
            // A folder written without its trailing separator names the same
            // folder.
            if (!folder.empty() && folder.back() != '/')
                folder.push_back('/');
            return folder;
        } catch (const utf8util::utf8_conversion_error&) {
        }
    }
    return fallback;
}

bool OpenUrl(const std::string& target)
{
    return CurrentUrlOpener().Open(target);
}

int ShowMessageBox(void* owner, const std::string& caption, const std::string& text, int icon, int buttons)
{
    const MessageButtons b = buttons == 1   ? MessageButtons::YesNo
                             : buttons == 2 ? MessageButtons::OkCancel
                                            : MessageButtons::Ok;
    const MessageIcon i = icon == 2 ? MessageIcon::Error : icon == 1 ? MessageIcon::Warning : MessageIcon::Information;
    switch (CurrentMessageSink().Show(owner, caption, text, i, b)) {
    case MessageAnswer::Ok:
        return 1;
    case MessageAnswer::Yes:
        return 2;
    case MessageAnswer::No:
        return 3;
    case MessageAnswer::Cancel:
        return 4;
    default:
        return 0;
    }
}

std::string FourCCToString(uint32_t code)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((code >> shift) & 0xFF);
        if (c == '\0')
            break;
        s.push_back(c);
    }
    return s;
}

void OpenHelp()
{
    std::u16string help;
    if (ReadRegistryString(kProductRegistryKey, u"HelpPath", help)) {
        try {
            if (OpenUrl(UTF8FromUTF16(help)))
                return;
        } catch (const utf8util::utf8_conversion_error&) {
        }
    }
    OpenUrl(std::string(kMakerWebSite) + "/manuals/kolgrenfree");
}
