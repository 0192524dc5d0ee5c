#pragma once
// Common base of the chip classes: a generic word kept for the host, and
// host-flag operations that the plain form answers with false or ignores.
// [main thread]
#include "CProcessDSP.h"

class CGenericDSP : public CProcessDSP {
public:
    CGenericDSP();
    virtual void SetGenericWord(int32_t word);
    virtual int32_t GetGenericWord();
    virtual bool GetHostBit5();
    virtual bool GetHostBit7();
    virtual void SetHostBit5();
    virtual void ClearHostBit5();

private:
    int32_t genericWord = 0;
};
