#pragma once
// A DSP engine object: one DSP of the host's cards (a TDM chip, or the
// host-processing engine the host reports as a card of its own). It keeps a
// copy of the DSP's information record, owns the shell record through which
// DSP code is loaded, loads the code, and talks to the DSP over its host
// port, either directly through the port's registers or through the card
// driver's accessors (DSI mode, chosen once for the library).
//
// Direct mode reaches a byte-wide host port: control register at byte 3,
// command vector at 7, status at 11, sync at 15, data high / middle / low at
// 23, 27 and 31. The port is the card's, named by the handle in word 5 (byte
// 20) of the information record; the object's copy of that record is never
// written through the port. Port waits that run out let the access go ahead
// and answer DspError::kPortTimedOut.
//
// All operations: [main thread] (the host's user-interface thread), or a
// thread that holds the critical region of CProcessDSP.
#include "hostlibs/DsiCards.h"

#include <cstdint>
#include <initializer_list>

class CDSP {
public:
    CDSP();
    virtual ~CDSP();
    CDSP(const CDSP&) = delete;
    CDSP& operator=(const CDSP&) = delete;

    /** Attaches the object to a DSP record: copies its information record,
     *  sets the host port and creates the shell record. */
    virtual void AttachDSP(DsiRef dsp);
    /** Gives the DSP back: the standard shell is loaded again and the DSP's
     *  client value cleared. CDAEError on a driver failure. */
    virtual void Release();
    /** Brackets every DSP access; false when already inside one. */
    virtual bool BeginAccess();
    virtual void EndAccess();
    virtual void EmptyHook(int32_t, int32_t, int32_t);
    /** The first DSP of the driver's list that has no client (0 = none). */
    virtual DsiRef FindFreeDSP();
    /** Loads the shell with the DSP code of `shellId` into the DSP.
     *  CDAEError -7061 without code (before any driver call), -7059 for
     *  module code on a TDM2 card's DSP, or the driver's code. */
    virtual void LoadShell(void* module, int16_t shellId);

    virtual int16_t DoHostCommand(int16_t cmd);
    virtual int16_t DoHostCommandOnEmptyHostPort(int16_t cmd);
    /** The command, then `in` words, then `nOut` replies into `out`.
     *  Answers the first failure (the rest still goes ahead). */
    virtual int16_t DoHostCommandWithDataList(int16_t cmd, int16_t nOut, int32_t* out, int16_t nIn, const int32_t* in);
    int16_t DoHostCommandWithData(int16_t cmd, int16_t nOut, int32_t* out, std::initializer_list<int32_t> in);
    /** The `in` words first, then the command, then the replies. */
    virtual int16_t DoHostCommandAfterDataList(int16_t cmd, int16_t nOut, int32_t* out, int16_t nIn, const int32_t* in);
    int16_t DoHostCommandAfterData(int16_t cmd, int16_t nOut, int32_t* out, std::initializer_list<int32_t> in);
    /** A received word sign-extended from 24 bits; -1 on failure (use
     *  GetLo24ofS32Checked to tell a failure from a received -1). */
    virtual int32_t GetLo24ofS32();
    /** A received word into `word`; answers 0 or the failure. */
    virtual int16_t GetLo24ofS32Checked(int32_t* word);
    virtual int16_t SendLo24of32(int32_t word);
    virtual int16_t SendLo24of32Block(const int32_t* words, int32_t n);
    virtual int16_t GetLo24ofS32Block(int32_t* words, int32_t n);

    virtual int32_t GetCardType();
    virtual int32_t GetKind();
    virtual DsiRef GetDSP();
    virtual void SetDSP(DsiRef dsp);
    virtual DsiRef GetShell();
    virtual int32_t GetDriverRef();
    virtual void SetDriverRef(int32_t value);

    virtual int16_t GetXWord(int32_t address, int32_t* out);
    virtual int16_t GetYWord(int32_t address, int32_t* out);
    virtual int16_t GetPWord(int32_t address, int32_t* out);
    virtual int16_t ChangeXBits(int32_t address, int32_t a, int32_t b);
    virtual int16_t ChangeYBits(int32_t address, int32_t a, int32_t b);
    virtual int16_t ChangePBits(int32_t address, int32_t a, int32_t b);
    virtual int16_t Execute(int32_t value);
    virtual int16_t SetLeftRightBit(int32_t value);
    virtual int16_t GetControlLatch(int32_t value);
    virtual int16_t SetControlLatch(int32_t value);
    virtual int16_t InitShell();
    virtual int16_t StartShell();
    virtual int16_t PauseShell();
    virtual int16_t ResumeShell();
    virtual int16_t SetInputDelay(int32_t value);
    virtual int16_t SetOutputDelay(int32_t value);
    virtual int16_t UpdateDSPPeripheral();
    virtual int16_t GetDSPCodeInfo(int32_t selector, void* out);
    /** The information record copy the port was set from (null in DSI mode). */
    virtual const uint8_t* GetHostPort();
    virtual uint32_t GetInfoWord32();
    virtual uint32_t GetInfoWord44();
    virtual void SyncHostPort();
    /** Sets the host port from an information record (null in DSI mode). */
    virtual void SetHostPort(const uint8_t* infoRecord);

    /** Host flags 0 and 1 (control register bits 3 and 4; driver host bits 4
     *  and 5) and the read-only flags 2 and 3 (status register bits 3 and 4;
     *  driver host bits 6 and 7). False without a DSP. */
    bool GetHostFlag(int32_t flag);
    /** Sets or clears host flag 0 or 1. */
    void SetHostFlag(int32_t flag, bool on);
    /** Any control or status bit (the driver's host bit of that number in
     *  DSI mode; the byte port has bits 0 to 7). Direct-mode changes are
     *  bracketed by SyncHostPort. */
    bool GetControlBit(int32_t bit);
    void SetControlBit(int32_t bit);
    void ClearControlBit(int32_t bit);
    bool GetStatusBit(int32_t bit);

    /** Processes using the DSP. */
    void AddUser() { ++users; }
    void RemoveUser() { --users; }
    uint16_t GetUserCount() const { return users; }

    // Used by the library's process and group objects.
    static void AddUser(CDSP* engine) { engine->AddUser(); }
    static void RemoveUser(CDSP* engine) { engine->RemoveUser(); }
    static int16_t GetUserCount(CDSP* engine) { return int16_t(engine->users); }
    virtual void SetDSPIndex(int32_t index) { dspIndex = index; }
    /** Tear-down by the group: the DSP is released (Release) unless it was
     *  given back already (its client value no longer names this object). */
    virtual void ShutDown();
    int32_t GetDSPIndex() const { return dspIndex; }
    bool IsShutDown() const { return shutDown; }

    /** The object whose handle a DSP's client value holds (null = none). */
    static CDSP* FromClientValue(uint32_t clientValue);
    /** This object's client-value handle. */
    uint32_t ClientValue() const { return clientHandle; }
    bool IsDsiMode() const { return dsiMode; }
    uint16_t GetHostCommandBase() const { return hostCommandBase; }
    /** Whether the library's resource file holds 'PEN ' resources. */
    static bool IsPenMode();

    /** Host-code handler lookup, installed in every shell: the function
     *  serving a driver selector (256..273), null for any other or in PEN
     *  mode. Each takes the DSP record first. */
    using HostCodeFunction = int16_t (*)(DsiRef dsp, intptr_t a, intptr_t b, intptr_t c);
    static HostCodeFunction LookUpHostCode(int32_t selector);

protected:
    /** The value written for a host command (direct) or passed to the
     *  driver (DSI mode). */
    virtual int32_t CommandValue(int16_t cmd, bool forDriver);
    /** Direct-mode byte port access, each followed by SyncHostPort. */
    uint8_t ReadPort(int32_t offset);
    void WritePort(int32_t offset, uint8_t value);
    /** Polls a port byte until `mask` reads as wanted; false when the
     *  1,000,000 reads ran out. */
    bool WaitPort(int32_t offset, uint8_t mask, bool set);
    void SetHostCommandBase(uint16_t base) { hostCommandBase = base; }
    const uint8_t* InfoRecord() const { return info; }
    DsiRef SyncRegister() const { return syncRegister; }

private:
    template <class F>
    int16_t Bracketed(F call);
    bool DriverHostBit(int32_t bit);
    /** Bit `bit` of the byte port at `offset` (the driver's host bit in DSI
     *  mode): the read behind GetControlBit and GetStatusBit. */
    bool PortBit(int32_t offset, int32_t bit);
    void ChangeControlBit(int32_t bit, bool on);
    void FreeOwnCode();

    const uint8_t* hostPort = nullptr;
    uint8_t info[80] = {};
    DsiRef portBlock = 0;
    uint32_t infoWord32 = 0;
    uint32_t infoWord44 = 0;
    uint32_t infoWord56 = 0;
    DsiRef dsp = 0;
    DsiRef shell = 0;
    uint16_t users = 0;
    bool isHostProcessing = false;
    bool isHostProcessingOr19 = false;
    int32_t driverRef = 0;
    bool dsiMode = false;
    uint16_t hostCommandBase = 18;
    DsiRef syncRegister = 0;
    uint32_t clientHandle = 0;
    DsiRef ownCode = 0;
    int32_t dspIndex = -1;
    bool shutDown = false;
};

/** A new engine object of the class for the DSP's card type, owned by the
 *  caller. std::runtime_error "unrecognized card type in
 *  GetNewCProcessDSP()" for any other card type. */
CDSP* GetNewCProcessDSP(DsiRef dsp);
