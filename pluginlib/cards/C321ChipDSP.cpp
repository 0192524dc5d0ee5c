/*
 * Sets up a CGenericDSP for a 321 chip with command base 58, address base 0x801800 and default
 * widths 511 and 510. Host bits 5 and 7 are read, and bit 5 is set or cleared, through the
 * driver's DsiGetHostBit and DsiSetHostBit.
 */
#include "C321ChipDSP.h"

#include "DsiBindings.h"

namespace {
bool HostBit(DsiRef dsp, int bit)
{
    uint8_t flag = 0;
    DsiGetHostBit(intptr_t(dsp), bit, reinterpret_cast<intptr_t>(&flag));
    return flag != 0;
}
} // namespace

C321ChipDSP::C321ChipDSP()
{
    SetHostCommandBase(58);
    SetAddressBase(0x801800);
    SetDefaultWidths(511, 510);
}

bool C321ChipDSP::GetHostBit5()
{
    return HostBit(GetDSP(), 5);
}
bool C321ChipDSP::GetHostBit7()
{
    return HostBit(GetDSP(), 7);
}
void C321ChipDSP::SetHostBit5()
{
    DsiSetHostBit(intptr_t(GetDSP()), 5, 1);
}
void C321ChipDSP::ClearHostBit5()
{
    DsiSetHostBit(intptr_t(GetDSP()), 5, 0);
}
