#pragma once
// The engine object of a 321 chip: the byte-wide host port of CDSP with its
// own command base (58) and the shell's address base 0x801800. Its host
// flags always go through the card driver. [main thread]
#include "CGenericDSP.h"

class C321ChipDSP : public CGenericDSP {
public:
    C321ChipDSP();
    bool GetHostBit5() override;
    bool GetHostBit7() override;
    void SetHostBit5() override;
    void ClearHostBit5() override;
};
