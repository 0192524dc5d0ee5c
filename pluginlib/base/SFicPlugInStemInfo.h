#pragma once
#include <cstdint>

/** What a process tells of one of its extra stems: the caller presets
 *  `version` to 1; an answer with a version of at least 1 is valid, and its
 *  stem format gives the stem's channel count. */
struct SFicPlugInStemInfo {
    int32_t version;
    int32_t flags;
    int32_t stemFormat;
    int32_t reserved[5];
};
