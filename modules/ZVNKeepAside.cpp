/*
 * Renames an unreadable file to a free, timestamped name beside it, and decides whether a path is
 * one of the engine's own property lists. The second check resolves links, requires the file to
 * lie inside one of the given folders, and reads its first bytes.
 */
#include "ZVNKeepAside.h"

#include <ctime>
#include <filesystem>
#include <fstream>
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
    // Tries base, then base-1 to base-99. A name whose existence cannot be checked is skipped like
    // a taken one, and with all 100 taken the answer is empty.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        std::error_code ec;
        if (fs::exists(target, ec) || ec)
            continue;
        fs::rename(path, target, ec);
        // A failed rename ends the search at once; no further name is tried.
        return ec ? std::string() : target;
    }
    return {};
}

bool ZVNIsOwnPropertyList(const std::string& path, const std::vector<std::string>& folders)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file = fs::canonical(path, ec);
    if (ec || !fs::is_regular_file(file, ec))
        return false;
    bool inside = false;
    for (const auto& folder : folders) {
        const fs::path root = fs::canonical(folder, ec);
        if (ec || folder.empty())
            continue;
        const fs::path relative = file.lexically_relative(root);
        // Example: /a/b/x.plist under root /a gives "b/x.plist", which is inside. Under /c it
        // starts with "..", and the root itself gives ".", both refused.
        if (!relative.empty() && *relative.begin() != ".." && relative != ".")
            inside = true;
    }
    if (!inside)
        return false;

    // What the property-list writer puts first.
    std::ifstream in(file, std::ios::binary);
    std::string head(512, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    // Only the first 512 bytes are examined, so the document type must appear within them. An
    // empty or unreadable file fails.
    return head.rfind("<?xml", 0) == 0 && head.find("<!DOCTYPE plist") != std::string::npos;
}
