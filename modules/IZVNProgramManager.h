#pragma once
#include "ZVN_FUID.h"

#include <cstdint>
#include <string>

/** The program bank's file operations. */
class IZVNProgramManager {
public:
    /** Reads the bank file at `path` into the bank; 0 on success. A failed
     *  read leaves the bank as it was. [main thread] */
    virtual int32_t LoadBank(const std::string& path) = 0;
    /** Writes the bank to `path`; 0 on success. [main thread] */
    virtual int32_t SaveBank(const std::string& path) = 0;

protected:
    ~IZVNProgramManager() = default;
};

/** The program manager's interface id. */
inline const ZVN_FUID IID_IZVNProgramManager{0x8B0F4C21, 0x5E7A4D93, 0xA1C2F36E, 0x4D5B9A07};
