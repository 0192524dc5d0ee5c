#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** "Bank Info": descriptive texts of a program bank. Clear and SetDefaults both unset every key. */
class CZVNBankInfoCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNBankInfoCfg();
    CZVNBankInfoCfg(const CZVNBankInfoCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNBankInfoCfg& operator=(const CZVNBankInfoCfg& other);
    ~CZVNBankInfoCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Artists" */
    ZVN_CFG_SETTING(std::string, Artists, {})
    /** "Author" */
    ZVN_CFG_SETTING(std::string, Author, {})
    /** "Bank Name" */
    ZVN_CFG_SETTING(std::string, BankName, {})
    /** "Capacity" */
    ZVN_CFG_SETTING(int32_t, Capacity, kZVNUnsetLong)
    /** "Created" */
    ZVN_CFG_SETTING(std::string, Created, {})
    /** "Genre Detail" */
    ZVN_CFG_SETTING(std::string, GenreDetail, {})
    /** "Genre ID" */
    ZVN_CFG_SETTING(int32_t, GenreID, kZVNUnsetLong)
    /** "Genre Name" */
    ZVN_CFG_SETTING(std::string, GenreName, {})
    /** "ID Application" */
    ZVN_CFG_SETTING(std::string, IDApplication, {})
    /** "ID Data Format" */
    ZVN_CFG_SETTING(std::string, IDDataFormat, {})
    /** "Notes" */
    ZVN_CFG_SETTING(std::string, Notes, {})
    /** "Locked" */
    ZVN_CFG_SETTING(ZVNTribool, Locked, boost::logic::indeterminate)
    /** "Required" */
    ZVN_CFG_SETTING(std::string, Required, {})
    /** "Type" */
    ZVN_CFG_SETTING(int32_t, Type, kZVNUnsetLong)
};
