#pragma once
// The engine object of a Presto chip: an Onyx-family port with the command
// base 74 and the shell's address base 0x801800. [main thread]
#include "COnyxChipDSP.h"

class CPrestoChipDSP : public COnyxChipDSP {
public:
    CPrestoChipDSP();
};
