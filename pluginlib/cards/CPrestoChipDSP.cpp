/*
 * Sets the Presto command base, address base and default shell widths.
 */
#include "CPrestoChipDSP.h"

CPrestoChipDSP::CPrestoChipDSP()
{
    SetOnyxCommandBase(74);
    SetAddressBase(0x801800);
    SetDefaultWidths(511, 510);
}
