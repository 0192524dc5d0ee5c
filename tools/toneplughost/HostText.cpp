#include "HostText.h"

namespace toneplughost {

std::string FourCCText(uint32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<unsigned char>((code >> shift) & 0xFFu);
        text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    }
    return text;
}

std::optional<uint32_t> ParseFourCC(const std::string& text)
{
    if (text.size() != 4)
        return std::nullopt;
    uint32_t code = 0;
    for (char c : text)
        code = (code << 8) | static_cast<unsigned char>(c);
    return code;
}

namespace {

const char* Meaning(int32_t code)
{
    switch (code) {
    case -1:
        return "interface version refused";
    case -77:
        return "the type made a process of an unknown kind";
    case -7000:
        return "not supported";
    case -7003:
        return "the library could not create its effect group";
    case -7053:
        return "the library has no effect group";
    case -7055:
        return "stem format not handled";
    case -7100:
        return "input already connected";
    case -7101:
        return "output already connected";
    case -7104:
        return "bad stream format";
    case -7106:
        return "channel out of range";
    case -7107:
        return "not connected";
    case -7125:
        return "no effect type with that id";
    case -7126:
        return "no instance with that index";
    case -7150:
        return "bad DSP user count";
    case -7152:
        return "the input count may not change";
    case -7153:
        return "the output count may not change";
    case -7157:
        return "chunk not supported or of another product";
    case -7175:
        return "no host callback";
    case -7176:
        return "no memory for a host request";
    case -7300:
        return "no control at that index";
    case -7400:
        return "failed consistency check";
    case -7401:
        return "unexpected failure inside the library";
    case -9006:
        return "out of memory";
    case -9007:
        return "no such selector";
    case -9013:
        return "port not created";
    default:
        return nullptr;
    }
}

} // namespace

std::string ResultText(int32_t code)
{
    std::string text = "code " + std::to_string(code);
    if (const char* meaning = Meaning(code))
        text += std::string(" (") + meaning + ")";
    else if (code <= -9200 && code > -9200 - 4096)
        text += " (operating-system error " + std::to_string(-9200 - code) + ")";
    return text;
}

} // namespace toneplughost
