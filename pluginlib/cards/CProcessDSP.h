#pragma once
// The DSP engine object of the host-processing engine (card type 18) and
// the base of the chip classes. It adds a critical region, registered with
// the host's lock service ('pisi'), that brackets every DSP access, and the
// shell protocol: one host command (the shell command) carrying a
// sub-command and its 24-bit words. [main thread], or any thread that
// brackets its calls with BeginAccess/EndAccess.
#include "CDSP.h"
#include "hostlibs/DigiExt.h"

class CProcessDSP : public CDSP {
public:
    CProcessDSP();
    ~CProcessDSP() override;

    void AttachDSP(DsiRef dsp) override;
    /** Enters the critical region; true only for the outermost access. */
    bool BeginAccess() override;
    /** Leaves the region entered by the matching BeginAccess; an unmatched
     *  call does nothing. */
    void EndAccess() override;
    int16_t InitShell() override;
    int16_t StartShell() override;
    int16_t GetDSPCodeInfo(int32_t selector, void* out) override;

    virtual int32_t ShellCommand0();
    virtual int32_t ShellCommand1(int16_t a, int16_t b, int16_t c, int16_t d);
    virtual int32_t ShellCommand2(int16_t a, int16_t b, int16_t c, int16_t d);
    virtual int32_t ShellCommand1Default(int16_t a, int16_t b, int16_t c);
    virtual int32_t ShellCommand2Default(int16_t a, int16_t b, int16_t c);
    virtual int32_t ShellCommand3(int16_t a, int16_t b, int16_t c);
    virtual int32_t ShellCommand4(int16_t a, int16_t b, int16_t c);
    virtual int32_t ShellCommand6(int16_t a, int16_t b, bool on);
    virtual int32_t ShellCommand7(int16_t a, int16_t b, bool on);
    virtual void ShellCommand7At(int16_t v);
    virtual void ShellCommand8(int16_t a, int16_t b);
    virtual void GetShellCommand8Values(int16_t* a, int16_t* b);
    /** Sends state data (sub-command 9): -108 without sending anything when
     *  either state is null or shorter than its count of 32-bit words. */
    virtual int32_t SetStateData(digiext::Handle xState, int32_t xCount, digiext::Handle yState, int32_t yCount,
                                 int32_t w5, int32_t w6, int32_t w7, int32_t w8, int32_t w9);
    virtual int32_t ShellCommand11(int32_t v, int16_t b, int16_t c);
    virtual int32_t ShellCommand13(int16_t a, int16_t b);
    virtual int32_t ShellCommand12();
    virtual void ShellCommand14();
    virtual void ShellCommand15Flag(bool on);
    virtual void ShellCommand15(bool on, int32_t a, int32_t b, int32_t* out);
    virtual void GetCurrentTimeOfDay(int32_t* out);
    virtual void SyncCriticalRegion();
    virtual int32_t GetAddressBase();
    virtual void SetShellCommand(uint16_t n);
    virtual void SetInitShellCommand(uint16_t n);
    virtual void SetStartShellCommand(uint16_t n);
    virtual bool TrySend(int32_t word);
    virtual int32_t TryReceive(bool* ok);
    virtual bool IsTransmitReady();
    virtual bool IsReceiveReady();

    /** The status of the last shell command's port traffic (0, or a
     *  time-out that the access went past). */
    int16_t LastShellStatus() const { return lastStatus; }
    bool InAccess() const { return inAccess; }
    int32_t AccessNesting() const { return nesting; }
    intptr_t RegionHandle() const { return region; }

protected:
    void SetAddressBase(int32_t base) { addressBase = base; }
    void SetDefaultWidths(int32_t first, int32_t second)
    {
        firstDefaultWidth = first;
        secondDefaultWidth = second;
    }
    /** [shell command, words...] with `nOut` replies, bracketed. */
    int32_t Send(std::initializer_list<int32_t> words, int16_t nOut = 0, int32_t* out = nullptr);

private:
    int32_t LockServiceVersion() const;

    int16_t command8First = -1;
    int16_t command8Second = -1;
    int16_t command7At = 0;
    int32_t addressBase = 0xFFC0;
    int32_t firstDefaultWidth = 63;
    int32_t secondDefaultWidth = 63;
    uint16_t shellCommand = 13;
    uint16_t initShellCommand = 0;
    uint16_t startShellCommand = 1;
    intptr_t region = 0;
    int32_t nesting = 0;
    bool inAccess = false;
    int16_t lastStatus = 0;
};
