#include "ZVNTextUtil.h"

#include <platform/Utf16Codec.h>

namespace {

template <class S>
size_t LastSeparator(const S& path, bool bothSeparators)
{
    using C = typename S::value_type;
    if (bothSeparators)
        return path.find_last_of(S{C('/'), C('\\')});
    const C sep = path.find(C('/')) != S::npos ? C('/') : C('\\');
    return path.rfind(sep);
}

template <class S>
S FolderOf(const S& path, bool both)
{
    const size_t sep = LastSeparator(path, both);
    return sep == S::npos ? S() : path.substr(0, sep + 1);
}

template <class S>
S FileNameOf(const S& path, bool both)
{
    const size_t sep = LastSeparator(path, both);
    return sep == S::npos ? path : path.substr(sep + 1);
}

template <class S>
S ExtensionOf(const S& path, bool both)
{
    const S name = FileNameOf(path, both);
    const size_t dot = name.rfind(typename S::value_type('.'));
    return dot == S::npos ? S() : name.substr(dot + 1);
}

template <class S>
S BaseNameOf(const S& path, bool both)
{
    const S name = FileNameOf(path, both);
    const size_t dot = name.rfind(typename S::value_type('.'));
    return dot == S::npos ? name : name.substr(0, dot);
}

} // namespace

std::u16string Utf8ToWide(const std::string& text)
{
    std::u16string out;
    return kg::platform::Utf8ToUtf16(text, out) ? out : std::u16string();
}

std::string WideToUtf8(const std::u16string& text)
{
    std::string out;
    return kg::platform::Utf16ToUtf8(text, out) ? out : std::string();
}

std::u16string AnsiToWide(const std::string& text)
{
    return Utf8ToWide(text);
}

std::string WideToAnsi(const std::u16string& text)
{
    return WideToUtf8(text);
}

std::u16string ExtractFolderW(const std::u16string& path)
{
    return FolderOf(path, true);
}

std::u16string ExtractExtensionW(const std::u16string& path)
{
    return ExtensionOf(path, true);
}

std::u16string ExtractBaseNameW(const std::u16string& path)
{
    return BaseNameOf(path, true);
}

std::string ExtractFolder(const std::string& path)
{
    return FolderOf(path, false);
}

std::string ExtractFileName(const std::string& path)
{
    return FileNameOf(path, false);
}

std::string ExtractExtension(const std::string& path)
{
    return ExtensionOf(path, false);
}

std::string ExtractBaseName(const std::string& path)
{
    return BaseNameOf(path, false);
}

std::string ExtractPathHead(const std::string& path)
{
    const char sep = path.find('/') != std::string::npos ? '/' : '\\';
    const size_t first = path.find(sep);
    return first == std::string::npos ? path : path.substr(0, first);
}
