#include "FileUtil.h"

#include "Utf8Util.h"

#include <algorithm>
#include <sys/stat.h>

std::FILE* OpenFileUtf8(const std::string& path, const std::string& mode)
{
    try {
        // Validate both texts as the wide-character conversion would; the
        // file system takes the UTF-8 bytes as they are.
        UTF16FromUTF8(path);
        UTF16FromUTF8(mode);
    } catch (const utf8util::utf8_conversion_error&) {
        return nullptr;
    }
    if (path.empty() || mode.empty())
        return nullptr;
    std::FILE* f = std::fopen(path.c_str(), mode.c_str());
    // A folder opens for reading here; it is not a file.
    struct stat st { };
    if (f != nullptr && (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

bool FileExistsUtf8(const std::string& path)
{
    std::FILE* f = OpenFileUtf8(path, "r");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

int32_t GetMaxInt(const int32_t* values, int32_t count)
{
    if (values == nullptr || count < 1)
        return 0;
    return *std::max_element(values, values + count);
}

int32_t ComputeTableLength(int32_t d0, int32_t d1, int32_t d2)
{
    return d0 * d1 * d2 + 1;
}
