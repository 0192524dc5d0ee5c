#pragma once
// The engine object of an Onyx-family chip. Its host port is a table of
// five 32-bit registers (control, status, command vector, transmit,
// receive) whose handles are the first five words of the DSP's information
// record. A host command n is written as ((n + base) x 2) + 1; the chip
// clears the low bit when it takes the command (the driver gets the value
// without it). Waits poll the status on the calling thread and give up
// after 30 ticks of the host's clock with DspError::kPortTimedOut.
// [main thread], or inside the critical region.
#include "CGenericDSP.h"

class COnyxChipDSP : public CGenericDSP {
public:
    COnyxChipDSP();

    int16_t DoHostCommand(int16_t cmd) override;
    int16_t DoHostCommandOnEmptyHostPort(int16_t cmd) override;
    int16_t GetLo24ofS32Checked(int32_t* word) override;
    int16_t SendLo24of32(int32_t word) override;
    /** Every word reaches the port: a word the transmitter is not ready for
     *  at once is sent with a wait. */
    int16_t SendLo24of32Block(const int32_t* words, int32_t n) override;
    int16_t SetLeftRightBit(int32_t value) override;
    int16_t InitShell() override;
    int16_t StartShell() override;
    void SetHostPort(const uint8_t* infoRecord) override;
    bool TrySend(int32_t word) override;
    int32_t TryReceive(bool* ok) override;
    bool IsTransmitReady() override;
    bool IsReceiveReady() override;
    bool GetHostBit5() override;
    bool GetHostBit7() override;
    void SetHostBit5() override;
    void ClearHostBit5() override;

    /** 0 once a bit of `mask` shows in the status; -7201 without a DSP,
     *  -7218 after 30 ticks, -1 for a mask the driver has no bit for. */
    virtual int16_t WaitForStatus(uint32_t mask);
    virtual void SetControlBit3();
    virtual void SetControlBit5();
    virtual void ClearControlBit3();
    virtual bool TestControlBit3();
    virtual bool TestControlBit5();
    virtual bool GetStatusBit4();
    virtual bool GetStatusBit5();
    virtual int32_t Query1(int32_t);
    virtual int32_t Query2(int32_t);
    virtual int32_t Query3(int32_t);
    virtual void Ignore1(int32_t, int32_t);
    virtual void Ignore2(int32_t, int32_t);
    virtual void Ignore3(int32_t, int32_t);
    virtual void SetControlBits(uint32_t mask);
    virtual void ClearControlBits(uint32_t mask);
    virtual bool TestControlBits(uint32_t mask);
    virtual uint32_t ReadReceiveRegister();
    virtual int32_t ChangeSpaceBitsA(int32_t space, int32_t address, int32_t value);
    virtual int32_t ChangeSpaceBitsB(int32_t space, int32_t address, int32_t value);
    virtual int32_t ChangeSpaceBitsC(int32_t space, int32_t address, int32_t value);
    virtual bool GetStatusBit6();

    uint16_t GetOnyxCommandBase() const { return onyxBase; }

protected:
    int32_t CommandValue(int16_t cmd, bool forDriver) override;
    void SetOnyxCommandBase(uint16_t base) { onyxBase = base; }

private:
    enum Reg { kControl, kStatus, kCommandVector, kTransmit, kReceive };
    uint32_t Read(Reg reg);
    void Write(Reg reg, uint32_t value);
    bool StatusBit(uint32_t mask, int driverBit);
    /** Polls until the command vector's start bit is clear; false after 30 ticks. */
    bool WaitCommandTaken();
    int32_t ChangeSpace(int32_t space, int32_t address, int32_t a, int32_t b);

    uint16_t onyxBase = 58;
    DsiRef registers[5] = {};
};
