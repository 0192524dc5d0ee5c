#include "CZVNTrackingToolCfg.h"

#include "CZVNDictionary.h"

CZVNTrackingToolCfg::CZVNTrackingToolCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNTrackingToolCfg::~CZVNTrackingToolCfg() = default;

ZVNObjectPtr CZVNTrackingToolCfg::Create()
{
    return std::make_shared<CZVNTrackingToolCfg>();
}

CZVNTrackingToolCfg& CZVNTrackingToolCfg::operator=(const CZVNTrackingToolCfg& other)
{
    if (this == &other)
        return *this;
    Value_ = other.Value_;
    Entries_ = other.Entries_;
    return *this;
}

void CZVNTrackingToolCfg::Clear()
{
    Value_ = kZVNUnsetLong;
    Entries_.clear();
}

void CZVNTrackingToolCfg::SetDefaults()
{
    // Nothing has a default.
}

void CZVNTrackingToolCfg::DeclareAttributes()
{
}
