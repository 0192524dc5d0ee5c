#include "ZVNKeepAside.h"

#include <ctime>
#include <filesystem>
#include <system_error>

std::string ZVNKeepFileAside(const std::string& path)
{
    namespace fs = std::filesystem;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".unreadable-" + stamp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        std::error_code ec;
        if (fs::exists(target, ec) || ec)
            continue;
        fs::rename(path, target, ec);
        return ec ? std::string() : target;
    }
    return {};
}
