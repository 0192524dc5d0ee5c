#pragma once
#include <cstdint>

#include "DOAIUnknown.h"

class CDSP;

/** The DSP process's interface face that the host and the DSP-card layer
 *  use. [main thread] */
class IProcess2 : public DOA::IUnknown {
public:
    /** The engine-side process object (null in host processing). */
    virtual void* GetEngine() = 0;
    virtual CDSP* GetDSPObject() = 0;
    /** Moves the instance off its engine; answers the bracket's opening result. */
    virtual int32_t Detach() = 0;
    /** `AttachTo` with every exception turned into -7401. */
    virtual int32_t AttachToGuarded(CDSP* dsp) = 0;
    virtual uint8_t GetStateByte() = 0;
    virtual int32_t Op9() = 0;
    virtual int32_t ForwardToEngine23(int32_t value) = 0;
    virtual int32_t ForwardToEngine24() = 0;
    virtual void ClearWordJ() = 0;
    virtual void SetWordJ() = 0;
    virtual int32_t GetAttachCode() = 0;
    virtual int32_t GetWordJ() = 0;
    virtual int32_t CallPrecFunction() = 0;
};
