/*
 * Drives an Onyx-family host port in one of two ways. DSI mode leaves commands, transfers, waits
 * and flags to the Dsi driver calls or to the base class. Direct mode reads and writes the five
 * register handles that SetHostPort copies, with each access bracketed by SyncHostPort. Direct
 * waits poll on the calling thread through Poll, and words pass through the transmit and receive
 * registers under status masks 1 and 4.
 */
#include "COnyxChipDSP.h"

#include "DsiBindings.h"
#include "DspErrors.h"
#include "LibraryHelpers.h"
#include "hostlibs/DigiExt.h"

#include <cstring>

namespace {

// Passed as the limit to the driver wait and command calls in DSI mode.
constexpr intptr_t kLimit = 1000000000;
constexpr uint32_t kDeadlineTicks = 30;
constexpr uint32_t kSpinUnits = 2;

// Keeps bits 0 to 23 and copies bit 23 upward: 0x800000 gives -8388608, 0x7FFFFF stays 8388607,
// and 0x1800000 also reads as -8388608.
int32_t SignExtend24(uint32_t v)
{
    v &= 0xFFFFFF;
    return (v & 0x800000) ? int32_t(v | 0xFF000000u) : int32_t(v);
}

// The driver's host bit of a status mask, -1 for none.
int DriverBitOfMask(uint32_t mask)
{
    // Only single-bit masks have a driver bit; a combined mask such as 5 gives -1, so
    // WaitForStatus in DSI mode answers -1 for it without calling the driver.
    switch (mask) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 4:
        return 0;
    case 8:
        return 7;
    case 16:
        return 8;
    case 32:
        return 9;
    default:
        return -1;
    }
}

// Polls `done` with a short busy wait between reads until the host's tick
// count passes 30 ticks after the first failed read.
template <class F>
bool Poll(F done)
{
    // A condition that already holds returns before the tick count is read, so the 30-tick
    // deadline starts only after the first failed read.
    if (done())
        return true;
    const uint32_t deadline = digiext::TickCount() + kDeadlineTicks;
    for (;;) {
        SpinWait(kSpinUnits);
        if (done())
            return true;
        // The signed difference keeps the test right when the tick counter wraps: with a deadline
        // of 3 and a count of 0xFFFFFFFE the difference is -5, so polling goes on.
        if (int32_t(digiext::TickCount() - deadline) >= 0)
            return false;
    }
}

} // namespace

COnyxChipDSP::COnyxChipDSP()
{
    SetAddressBase(0x8001C0);
}

int32_t COnyxChipDSP::CommandValue(int16_t cmd, bool forDriver)
{
    // With the default base 58, command 3 gives (3 + 58) x 2 = 122 for the driver and 123 for the
    // port, whose low bit the chip clears once it has taken the command.
    const int32_t v = (int32_t(cmd) + onyxBase) * 2;
    return forDriver ? v : v + 1;
}

uint32_t COnyxChipDSP::Read(Reg reg)
{
    SyncHostPort();
    const uint32_t v = DsiReadRegister(registers[reg]);
    SyncHostPort();
    return v;
}

void COnyxChipDSP::Write(Reg reg, uint32_t value)
{
    SyncHostPort();
    DsiWriteRegister(registers[reg], value);
    SyncHostPort();
}

void COnyxChipDSP::SetHostPort(const uint8_t* infoRecord)
{
    // Cleared first, so in DSI mode or without a record every handle is 0, which DoHostCommand
    // treats as no port.
    std::memset(registers, 0, sizeof registers);
    if (IsDsiMode() || !infoRecord)
        return;
    std::memcpy(registers, infoRecord, sizeof registers);
}

int16_t COnyxChipDSP::WaitForStatus(uint32_t mask)
{
    if (IsDsiMode()) {
        const int bit = DriverBitOfMask(mask);
        return bit < 0 ? int16_t(-1) : DsiWaitHostBit(intptr_t(GetDSP()), bit, 1, kLimit);
    }
    if (GetDSP() == 0)
        return DspError::kNoDsp;
    return Poll([&] { return (Read(kStatus) & mask) != 0; }) ? 0 : DspError::kPortTimedOut;
}

bool COnyxChipDSP::WaitCommandTaken()
{
    return Poll([&] { return (Read(kCommandVector) & 1) == 0; });
}

int16_t COnyxChipDSP::DoHostCommand(int16_t cmd)
{
    if (IsDsiMode())
        return DsiDoHostCommand(intptr_t(GetDSP()), CommandValue(cmd, true), kLimit);
    // Without a DSP or a command-vector handle, the command is dropped and 0 is answered, with no
    // port access.
    if (GetDSP() == 0 || registers[kCommandVector] == 0)
        return 0;
    // A port that never frees ends the command as before, but the caller
    // now learns that the chip may not have taken it.
    if (!WaitCommandTaken())
        return DspError::kPortTimedOut;
    // The previous command must be taken before this write, and this one taken before returning,
    // so two commands never overlap in the register.
    Write(kCommandVector, uint32_t(CommandValue(cmd, false)));
    return WaitCommandTaken() ? 0 : DspError::kPortTimedOut;
}

int16_t COnyxChipDSP::DoHostCommandOnEmptyHostPort(int16_t cmd)
{
    if (IsDsiMode())
        return DsiDoHostCommandOnEmptyHostPort(intptr_t(GetDSP()), CommandValue(cmd, true), kLimit);
    // Waits for status mask 1, then sends the command even when that wait ran out; the wait's
    // failure is answered in preference to the command's.
    const int16_t empty = WaitForStatus(1);
    const int16_t r = DoHostCommand(cmd);
    return empty != 0 ? empty : r;
}

int16_t COnyxChipDSP::GetLo24ofS32Checked(int32_t* word)
{
    if (IsDsiMode())
        return CProcessDSP::GetLo24ofS32Checked(word);
    *word = -1;
    if (GetDSP() == 0)
        return DspError::kNoDsp;
    if (int16_t r = WaitForStatus(4); r != 0)
        return r;
    *word = SignExtend24(Read(kReceive));
    return 0;
}

int16_t COnyxChipDSP::SendLo24of32(int32_t word)
{
    if (IsDsiMode())
        return CProcessDSP::SendLo24of32(word);
    if (GetDSP() == 0)
        return DspError::kNoDsp;
    // Waits on status mask 1 both before the write and after it, so the call returns only once
    // that bit shows again.
    if (int16_t r = WaitForStatus(1); r != 0)
        return r;
    Write(kTransmit, uint32_t(word));
    return WaitForStatus(1);
}

int16_t COnyxChipDSP::SendLo24of32Block(const int32_t* words, int32_t n)
{
    if (IsDsiMode())
        return CProcessDSP::SendLo24of32Block(words, n);
    int16_t result = 0;
    auto keep = [&result](int16_t r) {
        if (r != 0 && result == 0)
            result = r;
    };
    // Phase starts at 4, so words 2, 8, 14 and so on always take the waiting path, and the others
    // go at once when the transmitter is ready. With n = 4, words 0 and 1 use TrySend, word 2
    // waits, and the last word always waits.
    int phase = 4;
    for (int32_t i = 0; i + 1 < n; ++i) {
        if (phase == 0 || !TrySend(words[i]))
            keep(SendLo24of32(words[i]));
        phase = (phase + 1) % 6;
    }
    if (n > 0)
        keep(SendLo24of32(words[n - 1]));
    return result;
}

int16_t COnyxChipDSP::SetLeftRightBit(int32_t)
{
    return 0;
}
int16_t COnyxChipDSP::InitShell()
{
    return CProcessDSP::InitShell();
}
int16_t COnyxChipDSP::StartShell()
{
    return CProcessDSP::StartShell();
}

bool COnyxChipDSP::TrySend(int32_t word)
{
    if (IsDsiMode())
        return DsiSendLo24of32(intptr_t(GetDSP()), word, 0) == 0;
    // There is no waiting here: the word is written only if the transmitter is ready, and false
    // tells the caller that nothing was written.
    const bool ready = IsTransmitReady();
    if (ready)
        Write(kTransmit, uint32_t(word));
    return ready;
}

int32_t COnyxChipDSP::TryReceive(bool* ok)
{
    if (IsDsiMode()) {
        int32_t word = 0;
        *ok = DsiGetLo24ofS32(intptr_t(GetDSP()), reinterpret_cast<intptr_t>(&word), 0) == 0;
        return word;
    }
    *ok = false;
    // Direct mode answers -1 without a DSP and 0 when nothing is ready, both with ok false; a
    // received word is returned raw, not sign-extended.
    if (GetDSP() == 0)
        return -1;
    if (!IsReceiveReady())
        return 0;
    *ok = true;
    return int32_t(Read(kReceive));
}

bool COnyxChipDSP::StatusBit(uint32_t mask, int driverBit)
{
    if (IsDsiMode()) {
        uint8_t flag = 0;
        DsiGetHostBit(intptr_t(GetDSP()), driverBit, reinterpret_cast<intptr_t>(&flag));
        return flag != 0;
    }
    return (Read(kStatus) & mask) != 0;
}

bool COnyxChipDSP::IsTransmitReady()
{
    return StatusBit(2, 1);
}
bool COnyxChipDSP::IsReceiveReady()
{
    return StatusBit(4, 0);
}
bool COnyxChipDSP::GetStatusBit4()
{
    return StatusBit(16, 8);
}
bool COnyxChipDSP::GetStatusBit5()
{
    return StatusBit(32, 9);
}
bool COnyxChipDSP::GetStatusBit6()
{
    return IsDsiMode() ? false : (Read(kStatus) & 64) != 0;
}
bool COnyxChipDSP::GetHostBit7()
{
    return StatusBit(8, 7);
}
bool COnyxChipDSP::GetHostBit5()
{
    return TestControlBits(16);
}
void COnyxChipDSP::SetHostBit5()
{
    SetControlBits(16);
}
void COnyxChipDSP::ClearHostBit5()
{
    ClearControlBits(16);
}
void COnyxChipDSP::SetControlBit3()
{
    SetControlBits(8);
}
void COnyxChipDSP::SetControlBit5()
{
    SetControlBits(32);
}
void COnyxChipDSP::ClearControlBit3()
{
    ClearControlBits(8);
}
bool COnyxChipDSP::TestControlBit3()
{
    return TestControlBits(8);
}
bool COnyxChipDSP::TestControlBit5()
{
    return TestControlBits(32);
}
int32_t COnyxChipDSP::Query1(int32_t)
{
    return 0;
}
int32_t COnyxChipDSP::Query2(int32_t)
{
    return 0;
}
int32_t COnyxChipDSP::Query3(int32_t)
{
    return 0;
}
void COnyxChipDSP::Ignore1(int32_t, int32_t)
{
}
void COnyxChipDSP::Ignore2(int32_t, int32_t)
{
}
void COnyxChipDSP::Ignore3(int32_t, int32_t)
{
}

namespace {
// Control masks the driver knows, each with its host bit: 8 to 4, 16 to 5 and 32 to 6; DSI mode
// skips any other mask bits.
constexpr struct {
    uint32_t mask;
    int bit;
} kControlBits[] = {{8, 4}, {16, 5}, {32, 6}};
} // namespace

void COnyxChipDSP::SetControlBits(uint32_t mask)
{
    if (IsDsiMode()) {
        for (const auto& b : kControlBits)
            if (mask & b.mask)
                DsiSetHostBit(intptr_t(GetDSP()), b.bit, 1);
        return;
    }
    Write(kControl, Read(kControl) | mask);
}

void COnyxChipDSP::ClearControlBits(uint32_t mask)
{
    if (IsDsiMode()) {
        for (const auto& b : kControlBits)
            if (mask & b.mask)
                DsiSetHostBit(intptr_t(GetDSP()), b.bit, 0);
        return;
    }
    Write(kControl, Read(kControl) & ~mask);
}

// True only when every bit of the mask is set, so a mask of 0 is always true. In DSI mode a mask
// bit outside kControlBits never gets set, which makes such a test false.
bool COnyxChipDSP::TestControlBits(uint32_t mask)
{
    uint32_t flags = 0;
    if (IsDsiMode()) {
        for (const auto& b : kControlBits) {
            uint8_t flag = 0;
            if (mask & b.mask)
                DsiGetHostBit(intptr_t(GetDSP()), b.bit, reinterpret_cast<intptr_t>(&flag));
            if (flag)
                flags |= b.mask;
        }
    } else {
        flags = Read(kControl);
    }
    return (flags & mask) == mask;
}

uint32_t COnyxChipDSP::ReadReceiveRegister()
{
    return Read(kReceive);
}

// Space 0 is X, 1 is Y and 2 is P; any other space answers 0 without touching the DSP.
int32_t COnyxChipDSP::ChangeSpace(int32_t space, int32_t address, int32_t a, int32_t b)
{
    switch (space) {
    case 0:
        return ChangeXBits(address, a, b);
    case 1:
        return ChangeYBits(address, a, b);
    case 2:
        return ChangePBits(address, a, b);
    default:
        return 0;
    }
}

int32_t COnyxChipDSP::ChangeSpaceBitsA(int32_t s, int32_t a, int32_t v)
{
    return ChangeSpace(s, a, 0, v);
}
int32_t COnyxChipDSP::ChangeSpaceBitsB(int32_t s, int32_t a, int32_t v)
{
    return ChangeSpace(s, a, -1, v);
}
int32_t COnyxChipDSP::ChangeSpaceBitsC(int32_t s, int32_t a, int32_t v)
{
    return ChangeSpace(s, a, v, 0);
}
