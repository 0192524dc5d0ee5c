#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_OFFLINE_PROCESSOR_CFG_SETTINGS(X)                                                                          \
    /* "Source File Path" (UTF-8). */                                                                                  \
    X(std::string, SourceFilePath, "Source File Path", {}, {})                                                         \
    /* "Sample Rate" in Hz. */                                                                                         \
    X(double, SampleRate, "Sample Rate", kZVNUnsetDouble, 44100.0)                                                     \
    /* "Buffer Size": frames per block. */                                                                             \
    X(int32_t, BufferSize, "Buffer Size", kZVNUnsetLong, 512)                                                          \
    X(ZVNTribool, IsProcessing, "Is Processing", boost::logic::indeterminate, false)

/** The offline processor: the file to render, the rate and block size of the rendering, and whether a rendering runs. Held by the preferences without a key.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNOfflineProcessorCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNOfflineProcessorCfg, ZVN_OFFLINE_PROCESSOR_CFG_SETTINGS)
};
