#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** The offline processor: the file to render, the rate and block size of the rendering, and whether a rendering runs. Held by the preferences without a key. */
class CZVNOfflineProcessorCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNOfflineProcessorCfg();
    CZVNOfflineProcessorCfg(const CZVNOfflineProcessorCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNOfflineProcessorCfg& operator=(const CZVNOfflineProcessorCfg& other);
    ~CZVNOfflineProcessorCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Source File Path" (UTF-8). */
    ZVN_CFG_SETTING(std::string, SourceFilePath, {})
    /** "Sample Rate" in Hz. */
    ZVN_CFG_SETTING(double, SampleRate, kZVNUnsetDouble)
    /** "Buffer Size": frames per block. */
    ZVN_CFG_SETTING(int32_t, BufferSize, kZVNUnsetLong)
    /** "Is Processing" */
    ZVN_CFG_SETTING(ZVNTribool, IsProcessing, boost::logic::indeterminate)
};
