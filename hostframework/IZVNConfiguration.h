#pragma once
#include "CZVNSerializableClass.h"

/** A node of the configuration tree: a serialisable object with a defaults
 *  operation. A fresh object is entirely unset; factory values come only from
 *  SetDefaults. Configuration objects take no locks of their own. */
class IZVNConfiguration : public CZVNSerializableClass {
public:
    /** Stores the class's default values; settings without a default keep
     *  their value. */
    virtual void SetDefaults() = 0;

protected:
    IZVNConfiguration() = default;
    IZVNConfiguration(const IZVNConfiguration& other) = default;
    IZVNConfiguration& operator=(const IZVNConfiguration&) = default;
};

/** Declares one persistent setting of a configuration class: a private member
 *  `Name_` (initialised to `Init`), `GetName()` for reading (and, on a
 *  non-const object, writing in place) and `SetName(value)`. */
#define ZVN_CFG_SETTING(Type, Name, Init)                                                                              \
public:                                                                                                                \
    const Type& Get##Name() const                                                                                      \
    {                                                                                                                  \
        return Name##_;                                                                                                \
    }                                                                                                                  \
    Type& Get##Name()                                                                                                  \
    {                                                                                                                  \
        return Name##_;                                                                                                \
    }                                                                                                                  \
    void Set##Name(const Type& value)                                                                                  \
    {                                                                                                                  \
        Name##_ = value;                                                                                               \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    Type Name##_ = Init;
