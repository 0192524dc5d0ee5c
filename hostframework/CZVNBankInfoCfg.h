#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_BANK_INFO_CFG_SETTINGS(X)                                                                                  \
    X(std::string, Artists, "Artists", {}, {})                                                                         \
    X(std::string, Author, "Author", {}, {})                                                                           \
    X(std::string, BankName, "Bank Name", {}, {})                                                                      \
    X(int32_t, Capacity, "Capacity", kZVNUnsetLong, kZVNUnsetLong)                                                     \
    X(std::string, Created, "Created", {}, {})                                                                         \
    X(std::string, GenreDetail, "Genre Detail", {}, {})                                                                \
    X(int32_t, GenreID, "Genre ID", kZVNUnsetLong, kZVNUnsetLong)                                                      \
    X(std::string, GenreName, "Genre Name", {}, {})                                                                    \
    X(std::string, IDApplication, "ID Application", {}, {})                                                            \
    X(std::string, IDDataFormat, "ID Data Format", {}, {})                                                             \
    X(std::string, Notes, "Notes", {}, {})                                                                             \
    X(ZVNTribool, Locked, "Locked", boost::logic::indeterminate, boost::logic::indeterminate)                          \
    X(std::string, Required, "Required", {}, {})                                                                       \
    X(int32_t, Type, "Type", kZVNUnsetLong, kZVNUnsetLong)

/** "Bank Info": descriptive texts of a program bank. Clear and SetDefaults both unset every key.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNBankInfoCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNBankInfoCfg, ZVN_BANK_INFO_CFG_SETTINGS)
};
