/*
 * Drives one DSP of a card. AttachDSP binds a driver DSP record, registers the engine as a pointer
 * handle and prepares its shell. LoadShell then loads module code into that shell. The host-port
 * methods talk to the chip either through the driver's Dsi calls (dsiMode) or directly on the
 * byte-wide port registers. The engine's handle becomes the DSP's client value, which lets the
 * shell's host-code handler find the engine again and serve selectors 256 to 273 as calls on it.
 * Pen mode, chosen by the presence of 'PEN ' resources, loads converted code and serves no
 * selectors.
 */
#include "CDSP.h"

#include "C321ChipDSP.h"
#include "CDAEError.h"
#include "COnyxChipDSP.h"
#include "CPrestoChipDSP.h"
#include "CProcessDSP.h"
#include "DsiAccess.h"
#include "DsiBindings.h"
#include "DspErrors.h"
#include "DspGroupHooks.h"
#include "PointerHandles.h"
#include "platform/FourCC.h"

#include <cstring>
#include <stdexcept>

namespace {

// Timeouts handed to driver calls: kLimit for single words and commands, kBlockLimit for block
// transfers.
constexpr intptr_t kLimit = 1000000000;
constexpr intptr_t kBlockLimit = 2000000000;
// Polling budget of WaitPort before a port wait reports a timeout.
constexpr int kMaxPortReads = 1000000;
// Byte offsets of the host port's registers within the port block.
constexpr int32_t kPortControl = 3, kPortCommand = 7, kPortStatus = 11, kPortSync = 15, kPortHigh = 23,
                  kPortMiddle = 27, kPortLow = 31;
// Byte offset in the DSP info record where the port block reference is read.
constexpr int32_t kInfoPortWord = 20;

// Every CDSP constructor sets it, and all engines share it; LookUpHostCode and LoadShell read it.
bool penMode = false;

// Turns a non-zero driver result into a CDAEError.
void Throw(int16_t result)
{
    if (result != 0)
        throw CDAEError(result);
}

intptr_t P(const void* p)
{
    return reinterpret_cast<intptr_t>(p);
}

int32_t SignExtend24(uint32_t v)
{
    v &= 0xFFFFFF;
    return (v & 0x800000) ? int32_t(v | 0xFF000000u) : int32_t(v);
}

// Loads a 'SACD' resource as a block of 24-bit words: a word count, a zero
// word, then the words, each from three bytes with the low byte first.
DsiRef LoadConvertedCode(int16_t id)
{
    size_t size = 0;
    const uint8_t* bytes = DsiCodeResource(kg::FourCC("SACD"), id, &size);
    if (!bytes || size == 0)
        return 0;
    // Trailing bytes short of a whole word are dropped, so a 10-byte resource gives 3 words. The
    // block holds 8 header bytes and 4 bytes per word.
    const uint32_t n = uint32_t(size / 3);
    const DsiRef block = DsiNewBlock(8 + size_t(n) * 4);
    uint8_t* out = block ? DsiRecord(block) : nullptr;
    if (!out)
        return 0;
    std::memcpy(out, &n, 4);
    for (uint32_t i = 0; i < n; ++i) {
        // The word is stored unsigned, not sign-extended: bytes 0x34, 0x12, 0xFF give 0xFF1234.
        const uint32_t w = bytes[3 * i] + bytes[3 * i + 1] * 256u + bytes[3 * i + 2] * 65536u;
        std::memcpy(out + 8 + 4 * i, &w, 4);
    }
    return block;
}

// ---- functions served to the driver through the host-code handler ----

template <class F>
int16_t WithEngine(DsiRef dsp, F call)
{
    // Finds the engine through the DSP's client value. A driver error is returned as it is, and a
    // value that is no longer registered gives -1.
    uint32_t value = 0;
    if (int16_t r = GetDSPClientVal(dsp, &value); r != 0)
        return r;
    CDSP* engine = CDSP::FromClientValue(value);
    return engine ? call(engine) : int16_t(-1);
}

template <class F>
int16_t UnderHostLock(DsiRef dsp, F call)
{
    const DspGroupHooks& hooks = GetDspGroupHooks();
    // The lock is taken only when the hooks report a non-zero host level and both lock hooks are
    // installed. Memory reads and bit changes go through this path; the other selectors do not.
    const bool lock = hooks.hostLevel && hooks.hostLevel() != 0 && hooks.acquireHostLock && hooks.releaseHostLock;
    if (lock)
        hooks.acquireHostLock();
    const int16_t r = WithEngine(dsp, call);
    if (lock)
        hooks.releaseHostLock();
    return r;
}

int32_t* Out(intptr_t p)
{
    return reinterpret_cast<int32_t*>(p);
}

using HF = CDSP::HostCodeFunction;
// Indexed by selector minus 256, so the 18 entries must stay in the order of kFirstSelector to
// kLastSelector: 256 is GetXWord and 273 is GetDSPCodeInfo.
const HF kServed[] = {
    [](DsiRef d, intptr_t a, intptr_t b, intptr_t) {
        return UnderHostLock(d, [&](CDSP* e) { return e->GetXWord(int32_t(a), Out(b)); });
    },
    [](DsiRef d, intptr_t a, intptr_t b, intptr_t) {
        return UnderHostLock(d, [&](CDSP* e) { return e->GetYWord(int32_t(a), Out(b)); });
    },
    [](DsiRef d, intptr_t a, intptr_t b, intptr_t) {
        return UnderHostLock(d, [&](CDSP* e) { return e->GetPWord(int32_t(a), Out(b)); });
    },
    [](DsiRef d, intptr_t a, intptr_t b, intptr_t c) {
        return UnderHostLock(d, [&](CDSP* e) { return e->ChangeXBits(int32_t(a), int32_t(b), int32_t(c)); });
    },
    [](DsiRef d, intptr_t a, intptr_t b, intptr_t c) {
        return UnderHostLock(d, [&](CDSP* e) { return e->ChangeYBits(int32_t(a), int32_t(b), int32_t(c)); });
    },
    [](DsiRef d, intptr_t a, intptr_t b, intptr_t c) {
        return UnderHostLock(d, [&](CDSP* e) { return e->ChangePBits(int32_t(a), int32_t(b), int32_t(c)); });
    },
    [](DsiRef d, intptr_t a, intptr_t, intptr_t) {
        return WithEngine(d, [&](CDSP* e) { return e->Execute(int32_t(a)); });
    },
    [](DsiRef d, intptr_t a, intptr_t, intptr_t) {
        return WithEngine(d, [&](CDSP* e) { return e->SetLeftRightBit(int32_t(a)); });
    },
    [](DsiRef d, intptr_t a, intptr_t, intptr_t) {
        return WithEngine(d, [&](CDSP* e) { return e->GetControlLatch(int32_t(a)); });
    },
    [](DsiRef d, intptr_t a, intptr_t, intptr_t) {
        return WithEngine(d, [&](CDSP* e) { return e->SetControlLatch(int32_t(a)); });
    },
    [](DsiRef d, intptr_t, intptr_t, intptr_t) { return WithEngine(d, [&](CDSP* e) { return e->InitShell(); }); },
    [](DsiRef d, intptr_t, intptr_t, intptr_t) { return WithEngine(d, [&](CDSP* e) { return e->StartShell(); }); },
    [](DsiRef d, intptr_t, intptr_t, intptr_t) { return WithEngine(d, [&](CDSP* e) { return e->PauseShell(); }); },
    [](DsiRef d, intptr_t, intptr_t, intptr_t) { return WithEngine(d, [&](CDSP* e) { return e->ResumeShell(); }); },
    [](DsiRef d, intptr_t a, intptr_t, intptr_t) {
        return WithEngine(d, [&](CDSP* e) { return e->SetInputDelay(int32_t(a)); });
    },
    [](DsiRef d, intptr_t a, intptr_t, intptr_t) {
        return WithEngine(d, [&](CDSP* e) { return e->SetOutputDelay(int32_t(a)); });
    },
    [](DsiRef d, intptr_t, intptr_t, intptr_t) {
        return WithEngine(d, [&](CDSP* e) { return e->UpdateDSPPeripheral(); });
    },
    [](DsiRef d, intptr_t a, intptr_t b, intptr_t) {
        // Only this entry catches exceptions, turning any of them into -1.
        try {
            return WithEngine(d, [&](CDSP* e) { return e->GetDSPCodeInfo(int32_t(a), reinterpret_cast<void*>(b)); });
        } catch (...) {
            return int16_t(-1);
        }
    },
};
constexpr int32_t kFirstSelector = 256;
constexpr int32_t kLastSelector = 273;

// The host-code handler registered on each shell. It writes the served function into the caller's
// slot, or null in pen mode or for a selector outside 256 to 273, and it always answers 0.
int16_t ServeLookUp(int32_t selector, intptr_t out)
{
    *reinterpret_cast<HF*>(out) = CDSP::LookUpHostCode(selector);
    return 0;
}

} // namespace

CDSP::CDSP()
{
    // Every construction counts the resources again, so the module-wide mode follows the most
    // recent engine.
    penMode = DsiCountCodeResources(kg::FourCC("PEN ")) > 0;
}

CDSP::~CDSP()
{
    FreeOwnCode();
    DestroyShell(shell);
    PointerHandles::Remove(clientHandle);
}

bool CDSP::IsPenMode()
{
    return penMode;
}

CDSP* CDSP::FromClientValue(uint32_t clientValue)
{
    return static_cast<CDSP*>(PointerHandles::Find(clientValue));
}

CDSP::HostCodeFunction CDSP::LookUpHostCode(int32_t selector)
{
    if (penMode || selector < kFirstSelector || selector > kLastSelector)
        return nullptr;
    return kServed[selector - kFirstSelector];
}

void CDSP::AttachDSP(DsiRef record)
{
    // Resets the users count and binds the record; a null record leaves the engine unattached and
    // skips the shell setup.
    users = 0;
    dsp = record;
    if (dsp == 0)
        return;
    dsiMode = IsDsiBound();
    GetDSPInfoRecord(dsp, info);
    uint32_t sync = 0;
    GetDSPUnboundField(dsp, &sync);
    syncRegister = sync;
    SetHostPort(info);
    // The info record's words at byte offsets 32, 44 and 56 are copied out with memcpy.
    std::memcpy(&infoWord32, info + 32, 4);
    std::memcpy(&infoWord44, info + 44, 4);
    std::memcpy(&infoWord56, info + 56, 4);
    // LoadShell puts this handle into the DSP's client value, and FromClientValue resolves it back
    // to this engine.
    clientHandle = PointerHandles::Add(this);
    if (shell == 0)
        shell = CreateShell();
    // The driver's shell block comes uninitialised: no client until loaded.
    if (!dsiMode && shell != 0) {
        uint8_t* s = DsiRecord(shell);
        std::memset(s + dsirec::kShellClient, 0, 8);
    }
    // Marks the shell as a standard 'Digi' shell with no code and no maximum location, and
    // installs ServeLookUp, through a pointer handle, as its host-code handler.
    SetShellID(shell, kg::FourCC("Digi"));
    SetShellIsStandard(shell, 1);
    SetShellDSPCode(shell, 0);
    SetShellHostCodeHandler(shell, PointerHandles::Add(reinterpret_cast<const void*>(&ServeLookUp)));
    SetShellMaxLocation(shell, 0);
}

void CDSP::Release()
{
    if (dsp == 0)
        return;
    // Clears control bit 10 and loads the driver's standard shell with no client, then clears the
    // client value so FromClientValue no longer finds this engine.
    ClearControlBit(10);
    Throw(DsiLoadShell(dsp, GetShellList(0), 0));
    SetDSPClientVal(dsp, 0);
}

void CDSP::ShutDown()
{
    shutDown = true;
    uint32_t client = 0;
    // Releases only while the DSP's client value still names this engine, so a DSP that another
    // engine has taken is left alone.
    if (dsp != 0 && GetDSPClientVal(dsp, &client) == 0 && client == clientHandle)
        Release();
}

// The base access bracket does nothing and reports false; Bracketed calls it around each served
// call.
bool CDSP::BeginAccess()
{
    return false;
}

void CDSP::EndAccess()
{
}

void CDSP::EmptyHook(int32_t, int32_t, int32_t)
{
}

DsiRef CDSP::FindFreeDSP()
{
    // Walks the driver's DSP list from its head and answers the first DSP without a client, or 0
    // when every DSP is taken; a driver error throws.
    for (DsiRef d = GetDSPRefList(0); d != 0;) {
        uint32_t client = 0;
        Throw(GetDSPClient(d, &client));
        if (client == 0)
            return d;
        uint32_t next = 0;
        Throw(GetNextDSP(d, &next));
        d = next;
    }
    return 0;
}

void CDSP::FreeOwnCode()
{
    if (ownCode != 0) {
        DsiFreeBlock(ownCode);
        ownCode = 0;
    }
}

void CDSP::LoadShell(void*, int16_t shellId)
{
    if (dsp == 0)
        return;
    size_t size = 0;
    // Without module code, only pen mode carries on, because it loads converted code instead.
    const uint8_t* moduleCode = DsiCodeResource(kDsiModuleDspCode, shellId, &size);
    if (!moduleCode && !penMode)
        throw CDAEError(DspError::kNoDspCode);
    // Only blocks made here are freed here; the module's code stays the module's.
    struct OwnCode {
        CDSP* self;
        ~OwnCode() { self->FreeOwnCode(); }
    } own{this};
    const uint32_t moduleHandle = PointerHandles::Add(moduleCode);
    SetShellDSPCode(shell, moduleHandle);
    if (penMode) {
        // In pen mode, module code on a TDM2 DSP is refused; otherwise the shell takes the
        // converted 'SACD' code in place of the module's code.
        if (IsTDM2(dsp) && moduleCode) {
            SetShellDSPCode(shell, 0);
            throw CDAEError(DspError::kCodeOnTDM2);
        }
        ownCode = LoadConvertedCode(shellId);
        SetShellDSPCode(shell, ownCode);
        if (ownCode == 0)
            throw CDAEError(DspError::kNoDspCode);
    }
    const DsiRef standard = GetShellList(0);
    uint32_t current = 0;
    GetDSPShell(dsp, &current);
    // A DSP that holds some other shell has its client cleared, is reset and gets the standard
    // shell first.
    if (current != standard) {
        SetDSPClientVal(dsp, 0);
        Throw(ResetDSP(dsp));
        Throw(DsiLoadShell(dsp, standard, 0));
    }
    // The client value is set before the load, so the host-code handler can find this engine
    // during it; the shell's code slot is cleared afterward.
    SetDSPClientVal(dsp, clientHandle);
    Throw(DsiLoadShell(dsp, shell, clientHandle));
    SetShellDSPCode(shell, 0);
}

int32_t CDSP::CommandValue(int16_t cmd, bool forDriver)
{
    // Driver commands are the base plus cmd, and the byte port adds bit 7: base 58 and cmd 3 give
    // 61 for the driver and 189 on the port.
    const int32_t n = int32_t(hostCommandBase) + cmd;
    return forDriver ? n : n + 128;
}

void CDSP::SyncHostPort()
{
    // Reads the sync register, or else the port's sync byte, after each port access; in dsiMode
    // the driver is left to do it.
    if (dsiMode)
        return;
    if (syncRegister != 0)
        DsiReadRegister(syncRegister);
    else if (portBlock != 0)
        DsiReadPortByte(portBlock, kPortSync);
}

uint8_t CDSP::ReadPort(int32_t offset)
{
    const uint8_t v = DsiReadPortByte(portBlock, offset);
    SyncHostPort();
    return v;
}

void CDSP::WritePort(int32_t offset, uint8_t value)
{
    DsiWritePortByte(portBlock, offset, value);
    SyncHostPort();
}

bool CDSP::WaitPort(int32_t offset, uint8_t mask, bool set)
{
    // Polls up to kMaxPortReads times and answers whether the masked bits reached the wanted
    // state.
    for (int i = 0; i < kMaxPortReads; ++i)
        if (((ReadPort(offset) & mask) != 0) == set)
            return true;
    return false;
}

void CDSP::ClearControlBit(int32_t bit)
{
    if (dsiMode) {
        DsiSetHostBit(intptr_t(dsp), bit, 0);
        return;
    }
    if (dsp == 0)
        return;
    // The byte-wide port's control register has no bit 10: it is rewritten as it is.
    const uint8_t control = ReadPort(kPortControl);
    WritePort(kPortControl, bit >= 0 && bit < 8 ? uint8_t(control & ~(1u << bit)) : control);
}

bool CDSP::DriverHostBit(int32_t bit)
{
    uint8_t flag = 0;
    return DsiGetHostBit(intptr_t(dsp), bit, P(&flag)) == 0 && flag != 0;
}

void CDSP::ChangeControlBit(int32_t bit, bool on)
{
    if (dsiMode) {
        DsiSetHostBit(intptr_t(dsp), bit, on ? 1 : 0);
        return;
    }
    if (dsp == 0)
        return;
    SyncHostPort();
    const uint8_t control = ReadPort(kPortControl);
    // A bit outside 0 to 7 gives an empty mask, so the control byte is written back unchanged.
    const uint8_t mask = bit >= 0 && bit < 8 ? uint8_t(1u << bit) : 0;
    WritePort(kPortControl, on ? uint8_t(control | mask) : uint8_t(control & ~mask));
}

bool CDSP::PortBit(int32_t offset, int32_t bit)
{
    if (dsiMode)
        return DriverHostBit(bit);
    if (dsp == 0 || bit < 0 || bit > 7)
        return false;
    SyncHostPort();
    return (ReadPort(offset) >> bit) & 1;
}

bool CDSP::GetControlBit(int32_t bit)
{
    return PortBit(kPortControl, bit);
}

void CDSP::SetControlBit(int32_t bit)
{
    ChangeControlBit(bit, true);
}

bool CDSP::GetStatusBit(int32_t bit)
{
    return PortBit(kPortStatus, bit);
}

bool CDSP::GetHostFlag(int32_t flag)
{
    switch (flag) {
    case 0:
    case 1:
        // Flags 0 and 1 are port control bits 3 and 4 (driver bits 4 and 5). Flags 2 and 3 are
        // port status bits 3 and 4 (driver bits 6 and 7). Any other flag reads false.
        return dsiMode ? DriverHostBit(4 + flag) : GetControlBit(3 + flag);
    case 2:
    case 3:
        return dsiMode ? DriverHostBit(4 + flag) : GetStatusBit(1 + flag);
    default:
        return false;
    }
}

void CDSP::SetHostFlag(int32_t flag, bool on)
{
    // Only flags 0 and 1 can be set; flags 2 and 3 are status and are only read.
    if (flag == 0 || flag == 1)
        ChangeControlBit(dsiMode ? 4 + flag : 3 + flag, on);
}

int16_t CDSP::DoHostCommand(int16_t cmd)
{
    if (dsiMode)
        return DsiDoHostCommand(intptr_t(dsp), CommandValue(cmd, true), kLimit);
    if (dsp == 0)
        return 0;
    SyncHostPort();
    // Waits for bit 7 of the command byte to clear, but writes the command even after a timeout,
    // and then answers kPortTimedOut.
    const bool taken = WaitPort(kPortCommand, 0x80, false);
    SyncHostPort();
    SyncHostPort();
    WritePort(kPortCommand, uint8_t(CommandValue(cmd, false)));
    return taken ? 0 : DspError::kPortTimedOut;
}

int16_t CDSP::DoHostCommandOnEmptyHostPort(int16_t cmd)
{
    if (dsiMode)
        return DsiDoHostCommandOnEmptyHostPort(intptr_t(dsp), CommandValue(cmd, true), kLimit);
    if (dsp == 0)
        return 0;
    // Waits for status bit 2; the command is sent either way, and a timeout replaces its result.
    const bool empty = WaitPort(kPortStatus, 0x04, true);
    const int16_t r = DoHostCommand(cmd);
    return empty ? r : DspError::kPortTimedOut;
}

int16_t CDSP::DoHostCommandWithDataList(int16_t cmd, int16_t nOut, int32_t* out, int16_t nIn, const int32_t* in)
{
    if (dsiMode)
        return DsiDoHostCommandWithDataList(intptr_t(dsp), CommandValue(cmd, true), 0, nOut, out, nIn, in);
    // Sends the command first, then the inputs, then reads the outputs. The first error is kept
    // while every transfer still runs.
    int16_t result = DoHostCommandOnEmptyHostPort(cmd);
    for (int16_t i = 0; i < nIn; ++i)
        if (int16_t r = SendLo24of32(in[i]); r != 0 && result == 0)
            result = r;
    for (int16_t i = 0; i < nOut; ++i)
        if (int16_t r = GetLo24ofS32Checked(&out[i]); r != 0 && result == 0)
            result = r;
    return result;
}

int16_t CDSP::DoHostCommandWithData(int16_t cmd, int16_t nOut, int32_t* out, std::initializer_list<int32_t> in)
{
    return DoHostCommandWithDataList(cmd, nOut, out, int16_t(in.size()), in.begin());
}

int16_t CDSP::DoHostCommandAfterDataList(int16_t cmd, int16_t nOut, int32_t* out, int16_t nIn, const int32_t* in)
{
    // Like DoHostCommandWithDataList, but the inputs go before the command; the driver's argument
    // 1 selects that order.
    if (dsiMode)
        return DsiDoHostCommandWithDataList(intptr_t(dsp), CommandValue(cmd, true), 1, nOut, out, nIn, in);
    int16_t result = 0;
    for (int16_t i = 0; i < nIn; ++i)
        if (int16_t r = SendLo24of32(in[i]); r != 0 && result == 0)
            result = r;
    if (int16_t r = DoHostCommandOnEmptyHostPort(cmd); r != 0 && result == 0)
        result = r;
    for (int16_t i = 0; i < nOut; ++i)
        if (int16_t r = GetLo24ofS32Checked(&out[i]); r != 0 && result == 0)
            result = r;
    return result;
}

int16_t CDSP::DoHostCommandAfterData(int16_t cmd, int16_t nOut, int32_t* out, std::initializer_list<int32_t> in)
{
    return DoHostCommandAfterDataList(cmd, nOut, out, int16_t(in.size()), in.begin());
}

int32_t CDSP::GetLo24ofS32()
{
    int32_t word = -1;
    // Answers -1 both on failure and for a word that reads -1; GetLo24ofS32Checked tells the two
    // apart.
    return GetLo24ofS32Checked(&word) == 0 ? word : -1;
}

int16_t CDSP::GetLo24ofS32Checked(int32_t* word)
{
    if (dsiMode) {
        int32_t w = 0;
        const int16_t r = DsiGetLo24ofS32(intptr_t(dsp), P(&w), kLimit);
        *word = r == 0 ? w : -1;
        return r;
    }
    if (dsp == 0) {
        *word = -1;
        return DspError::kNoDsp;
    }
    // Waits for status bit 0, then reads the high, middle and low bytes; a timed-out read still
    // stores the bytes it read.
    const bool ready = WaitPort(kPortStatus, 0x01, true);
    const uint32_t high = ReadPort(kPortHigh), middle = ReadPort(kPortMiddle), low = ReadPort(kPortLow);
    *word = SignExtend24((high << 16) | (middle << 8) | low);
    return ready ? 0 : DspError::kPortTimedOut;
}

int16_t CDSP::SendLo24of32(int32_t word)
{
    if (dsiMode)
        return DsiSendLo24of32(intptr_t(dsp), word, kLimit);
    if (dsp == 0)
        return 0;
    // Waits for status bit 1, then writes the low 24 bits high byte first; bits 24 to 31 are
    // dropped.
    const bool ready = WaitPort(kPortStatus, 0x02, true);
    WritePort(kPortHigh, uint8_t(word >> 16));
    WritePort(kPortMiddle, uint8_t(word >> 8));
    WritePort(kPortLow, uint8_t(word));
    return ready ? 0 : DspError::kPortTimedOut;
}

int16_t CDSP::SendLo24of32Block(const int32_t* words, int32_t n)
{
    if (dsiMode)
        return DsiSendLo24of32Check(intptr_t(dsp), P(words), n, kBlockLimit);
    int16_t result = 0;
    // Without the driver, the block goes word by word, keeping the first error.
    for (int32_t i = 0; i < n; ++i)
        if (int16_t r = SendLo24of32(words[i]); r != 0 && result == 0)
            result = r;
    return result;
}

int16_t CDSP::GetLo24ofS32Block(int32_t* words, int32_t n)
{
    if (dsiMode)
        return DsiGetLo24ofS32Check(intptr_t(dsp), P(words), n, kBlockLimit);
    int16_t result = 0;
    for (int32_t i = 0; i < n; ++i)
        if (int16_t r = GetLo24ofS32Checked(&words[i]); r != 0 && result == 0)
            result = r;
    return result;
}

int32_t CDSP::GetCardType()
{
    int32_t type = -1;
    GetCardTypeFromDSP(dsp, &type);
    return type;
}

int32_t CDSP::GetKind()
{
    return 2;
}
DsiRef CDSP::GetDSP()
{
    return dsp;
}
void CDSP::SetDSP(DsiRef record)
{
    dsp = record;
}
DsiRef CDSP::GetShell()
{
    return shell;
}
int32_t CDSP::GetDriverRef()
{
    return driverRef;
}
void CDSP::SetDriverRef(int32_t value)
{
    driverRef = value;
}

// Runs the call between BeginAccess and EndAccess and passes its result on.
template <class F>
int16_t CDSP::Bracketed(F call)
{
    BeginAccess();
    const int16_t r = call();
    EndAccess();
    return r;
}

int16_t CDSP::GetXWord(int32_t a, int32_t* out)
{
    return Bracketed([&] { return SGetXWord(dsp, a, out); });
}
int16_t CDSP::GetYWord(int32_t a, int32_t* out)
{
    return Bracketed([&] { return SGetYWord(dsp, a, out); });
}
int16_t CDSP::GetPWord(int32_t a, int32_t* out)
{
    return Bracketed([&] { return SGetPWord(dsp, a, out); });
}
int16_t CDSP::ChangeXBits(int32_t a, int32_t x, int32_t y)
{
    return Bracketed([&] { return SChangeXBits(dsp, a, x, y); });
}
int16_t CDSP::ChangeYBits(int32_t a, int32_t x, int32_t y)
{
    return Bracketed([&] { return SChangeYBits(dsp, a, x, y); });
}
int16_t CDSP::ChangePBits(int32_t a, int32_t x, int32_t y)
{
    return Bracketed([&] { return SChangePBits(dsp, a, x, y); });
}
int16_t CDSP::Execute(int32_t v)
{
    return Bracketed([&] { return SExecute(dsp, v); });
}
int16_t CDSP::SetLeftRightBit(int32_t v)
{
    return Bracketed([&] { return SSetLeftRightBit(dsp, v); });
}
int16_t CDSP::GetControlLatch(int32_t v)
{
    return Bracketed([&] { return SGetControlLatch(dsp, v); });
}
int16_t CDSP::SetControlLatch(int32_t v)
{
    return Bracketed([&] { return SSetControlLatch(dsp, v); });
}
int16_t CDSP::InitShell()
{
    return Bracketed([&] { return SInitShell(dsp); });
}
int16_t CDSP::StartShell()
{
    return Bracketed([&] { return SStartShell(dsp); });
}
int16_t CDSP::PauseShell()
{
    return Bracketed([&] { return SPauseShell(dsp); });
}
int16_t CDSP::ResumeShell()
{
    return Bracketed([&] { return SResumeShell(dsp); });
}
int16_t CDSP::SetInputDelay(int32_t v)
{
    return Bracketed([&] { return SSetInputDelay(dsp, v); });
}
int16_t CDSP::SetOutputDelay(int32_t v)
{
    return Bracketed([&] { return SSetOutputDelay(dsp, v); });
}
int16_t CDSP::UpdateDSPPeripheral()
{
    return Bracketed([&] { return SUpdateDSPPeripheral(dsp); });
}
int16_t CDSP::GetDSPCodeInfo(int32_t s, void* out)
{
    return Bracketed([&] { return SGetDSPCodeInfo(dsp, s, out); });
}

const uint8_t* CDSP::GetHostPort()
{
    return hostPort;
}
uint32_t CDSP::GetInfoWord32()
{
    return infoWord32;
}
uint32_t CDSP::GetInfoWord44()
{
    return infoWord44;
}

void CDSP::SetHostPort(const uint8_t* infoRecord)
{
    int32_t type = -1;
    GetCardTypeFromDSP(dsp, &type);
    // Card type 18 sets both flags; type 19 sets only the second.
    isHostProcessing = type == 18;
    isHostProcessingOr19 = type == 18 || type == 19;
    // With the driver, or without an info record, there is no direct port. Otherwise the port
    // block reference comes from the info record and control bit 0 is cleared.
    if (dsiMode || !infoRecord) {
        hostPort = nullptr;
        portBlock = 0;
        return;
    }
    hostPort = infoRecord;
    std::memcpy(&portBlock, infoRecord + kInfoPortWord, 4);
    SyncHostPort();
    WritePort(kPortControl, uint8_t(ReadPort(kPortControl) & ~1u));
    SyncHostPort();
}

CDSP* GetNewCProcessDSP(DsiRef dsp)
{
    int32_t type = -1;
    GetCardTypeFromDSP(dsp, &type);
    // Chooses the engine class by card type first, then by the Presto and 321 checks, in that
    // order; any other card throws std::runtime_error.
    if (type == dsicard::kHostProcessing)
        return new CProcessDSP();
    if (type == dsicard::kOnyx)
        return new COnyxChipDSP();
    if (IsPresto(dsp))
        return new CPrestoChipDSP();
    if (IsDSP321(dsp))
        return new C321ChipDSP();
    throw std::runtime_error("unrecognized card type in GetNewCProcessDSP()");
}
