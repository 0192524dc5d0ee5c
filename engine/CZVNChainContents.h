#pragma once
#include "CZVNModule.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CZVNChainContent;
class CZVNChainContentsCfg;

/** The chain contents of a program by content id: creates, updates and
 *  removes them as the "Chain Content" map changes. A removed content lives
 *  on while a chain still runs it and is released on the main thread.
 *  Threads: engine's main thread only. */
class CZVNChainContents : public CZVNModule {
public:
    CZVNChainContents(std::shared_ptr<CZVNHostController> controller, std::string name);
    ~CZVNChainContents() override;

    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Adds one content read from the text under the largest id plus one. */
    int32_t OnCreateConfiguration(const std::string& data) override;

    /** The content with that id; empty when there is none. */
    std::shared_ptr<CZVNChainContent> GetContent(int32_t id) const;
    const std::map<int32_t, std::shared_ptr<CZVNChainContent>>& GetContents() const { return contents_; }

private:
    std::shared_ptr<CZVNChainContentsCfg> contentsConfiguration_;
    std::map<int32_t, std::shared_ptr<CZVNChainContent>> contents_;
};
