#include "CZVNMIDIRoutesCfg.h"

#include "CZVNDictionary.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDINoteRoutesCfg.h"
#include "ZVNConfigCopy.h"

CZVNMIDIRoutesCfg::CZVNMIDIRoutesCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNMIDIRoutesCfg::~CZVNMIDIRoutesCfg() = default;

ZVNObjectPtr CZVNMIDIRoutesCfg::Create()
{
    return std::make_shared<CZVNMIDIRoutesCfg>();
}

CZVNMIDIRoutesCfg& CZVNMIDIRoutesCfg::operator=(const CZVNMIDIRoutesCfg& other)
{
    if (this == &other)
        return *this;
    zvncfg::CopyInto(ControlRoutes_, other.ControlRoutes_);
    zvncfg::CopyInto(NoteRoutes_, other.NoteRoutes_);
    return *this;
}

void CZVNMIDIRoutesCfg::Clear()
{
    if (!ControlRoutes_)
        ControlRoutes_ = std::make_shared<CZVNMIDIControlRoutesCfg>();
    ControlRoutes_->Clear();
    if (!NoteRoutes_)
        NoteRoutes_ = std::make_shared<CZVNMIDINoteRoutesCfg>();
    NoteRoutes_->Clear();
}

void CZVNMIDIRoutesCfg::SetDefaults()
{
    ControlRoutes_->SetDefaults();
    NoteRoutes_->SetDefaults();
}

void CZVNMIDIRoutesCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Control Routes", ControlRoutes_, &CZVNMIDIControlRoutesCfg::Create);
    dictionary->Add("Note Routes", NoteRoutes_, &CZVNMIDINoteRoutesCfg::Create);
}
