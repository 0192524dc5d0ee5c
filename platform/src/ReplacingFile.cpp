#include "platform/ReplacingFile.h"

#include <memory>

namespace kg::platform {

ReplacingFile::ReplacingFile(std::filesystem::path target, std::filesystem::path temporary)
    : target_(std::move(target)), temporary_(std::move(temporary))
{
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

std::error_code ReplacingFile::Commit()
{
    std::error_code ec;
    std::filesystem::rename(temporary_, target_, ec);
    if (ec)
        Discard();
    else
        pending_ = false;
    return ec;
}

void ReplacingFile::Discard()
{
    if (!pending_)
        return;
    pending_ = false;
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

ReplaceResult WriteReplacing(const std::filesystem::path& target, const std::filesystem::path& temporary,
                             const std::function<bool(std::FILE*)>& write)
{
    ReplacingFile file(target, temporary);
    std::FILE* raw = std::fopen(temporary.c_str(), "wb");
    if (raw == nullptr)
        return ReplaceResult::WriteFailed;
    const auto closer = [](std::FILE* f) { std::fclose(f); };
    std::unique_ptr<std::FILE, decltype(closer)> stream(raw, closer);
    const bool written = write(stream.get());
    const bool flushed = std::fflush(stream.get()) == 0 && !std::ferror(stream.get());
    const bool closed = std::fclose(stream.release()) == 0;
    if (!written || !flushed || !closed)
        return ReplaceResult::WriteFailed;
    return file.Commit() ? ReplaceResult::RenameFailed : ReplaceResult::Saved;
}

} // namespace kg::platform
