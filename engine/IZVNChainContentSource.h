#pragma once
#include <cstdint>
#include <memory>

class CZVNChainContent;

/** The name under which the current program registers. */
inline constexpr const char* kZVNCurrentProgramName = "<dict><key>Current Program</key></dict>";

/** What a chain asks of the current program: the chain content bound by its
 *  "Content ID". The program module (registered as kZVNCurrentProgramName)
 *  implements it; chains find it through the broker. [main thread] */
class IZVNChainContentSource {
public:
    virtual ~IZVNChainContentSource() = default;
    /** The content with that id; empty when there is none. */
    virtual std::shared_ptr<CZVNChainContent> GetChainContent(int32_t contentId) = 0;

protected:
    IZVNChainContentSource() = default;
    IZVNChainContentSource(const IZVNChainContentSource&) = default;
    IZVNChainContentSource& operator=(const IZVNChainContentSource&) = default;
};
