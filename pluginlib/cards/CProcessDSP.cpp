/*
 * Adds a per-object critical region from the host lock service, and the shell-command protocol, on
 * top of CDSP. AttachDSP makes the region once, when the service reports version 1 or more.
 * BeginAccess and EndAccess enter and leave it with a nesting count, and it is destroyed with the
 * object. Shell subcommands go through Send, which brackets one DoHostCommandWithData of
 * shellCommand with the subcommand number first and keeps its result in lastStatus. The base
 * readiness checks always answer true.
 */
#include "CProcessDSP.h"

#include "DspErrors.h"
#include "DspGroupHooks.h"
#include "ObjectTracker.h"
#include "hostlibs/HostLockService.h"

#include <cstdio>
#include <string>

namespace {

HostLockService* LockService()
{
    return reinterpret_cast<HostLockService*>(GestaltPisi());
}

int32_t Flag(bool on)
{
    // Booleans go to the shell as a full 24-bit word: true is 0xFFFFFF and false is 0.
    return on ? 0xFFFFFF : 0;
}

} // namespace

CProcessDSP::CProcessDSP() = default;

CProcessDSP::~CProcessDSP()
{
    if (region != 0 && LockServiceVersion() >= 1)
        LockService()->Destroy(LockService(), region);
    region = 0;
}

int32_t CProcessDSP::LockServiceVersion() const
{
    HostLockService* s = LockService();
    return s ? s->Version(s) : 0;
}

void CProcessDSP::AttachDSP(DsiRef dsp)
{
    CDSP::AttachDSP(dsp);
    nesting = 0;
    inAccess = false;
    HostLockService* s = LockService();
    // The region is created only once per object, and a later AttachDSP keeps it; without a
    // service of version 1 or more, no region is made.
    if (!s || region != 0)
        return;
    const int32_t version = s->Version(s);
    if (version < 1)
        return;
    if (version < 2) {
        region = s->Create(s);
        return;
    }
    // Version 2 and later get a named region. Selector 1 yields a length-prefixed name, so a
    // length byte of 3 followed by Abc gives CProcessDSP<Abc> cr, cut to 127 characters.
    uint8_t name[256] = {};
    std::string text = "CProcessDSP <unknown> cr";
    if (GetDSPCodeInfo(1, name) == 0 && name[0] != 0)
        text = "CProcessDSP<" + std::string(reinterpret_cast<const char*>(name + 1), name[0]) + "> cr";
    if (text.size() > 127)
        text.resize(127);
    region = s->CreateNamed(s, text.c_str());
}

bool CProcessDSP::BeginAccess()
{
    // The region is entered on every call, but only the outermost call answers true. Begin gives
    // true with nesting 1, a second Begin gives false with nesting 2, the first End keeps inAccess
    // set, and the second End clears it.
    if (region != 0 && LockServiceVersion() >= 1)
        LockService()->Enter(LockService(), region);
    ++nesting;
    if (inAccess)
        return false;
    inAccess = true;
    return true;
}

void CProcessDSP::EndAccess()
{
    // An unmatched end must not leave a region it never entered, nor end
    // an outer access.
    if (nesting <= 0)
        return;
    if (--nesting == 0)
        inAccess = false;
    if (region != 0 && LockServiceVersion() >= 1)
        LockService()->Leave(LockService(), region);
}

int16_t CProcessDSP::InitShell()
{
    BeginAccess();
    const int16_t r = DoHostCommand(int16_t(initShellCommand));
    EndAccess();
    return r;
}

int16_t CProcessDSP::StartShell()
{
    BeginAccess();
    const int16_t r = DoHostCommand(int16_t(startShellCommand));
    EndAccess();
    return r;
}

int16_t CProcessDSP::GetDSPCodeInfo(int32_t selector, void* out)
{
    // The group hook answers first; when it is absent or answers kNoGroup, SGetDSPCodeInfo is
    // asked instead.
    const DspGroupHooks& hooks = GetDspGroupHooks();
    const int16_t r = hooks.queryGroupDSPInfo ? hooks.queryGroupDSPInfo(int32_t(GetDSP()), int16_t(selector), out)
                                              : DspError::kNoGroup;
    if (r != DspError::kNoGroup)
        return r;
    return SGetDSPCodeInfo(GetDSP(), selector, out);
}

int32_t CProcessDSP::Send(std::initializer_list<int32_t> words, int16_t nOut, int32_t* out)
{
    BeginAccess();
    lastStatus = DoHostCommandWithData(int16_t(shellCommand), nOut, out, words);
    EndAccess();
    return lastStatus;
}

int32_t CProcessDSP::ShellCommand0()
{
    int32_t reply = 0;
    // Subcommand 0 is sent twice: the first send reads one reply, which is returned, and the
    // second reads none.
    Send({0, -1, -1}, 1, &reply);
    Send({0, -1, -1});
    return reply;
}

int32_t CProcessDSP::ShellCommand1(int16_t a, int16_t b, int16_t c, int16_t d)
{
    // The last word is relative to addressBase, so a d of 4 sends addressBase + 4. The result is
    // always 0, and the status stays only in lastStatus.
    Send({1, a, b, c, d + addressBase});
    return 0;
}

int32_t CProcessDSP::ShellCommand2(int16_t a, int16_t b, int16_t c, int16_t d)
{
    Send({2, a, b, c, d + addressBase});
    return 0;
}

int32_t CProcessDSP::ShellCommand1Default(int16_t a, int16_t b, int16_t c)
{
    return ShellCommand1(a, b, c, int16_t(firstDefaultWidth));
}

int32_t CProcessDSP::ShellCommand2Default(int16_t a, int16_t b, int16_t c)
{
    return ShellCommand2(a, b, c, int16_t(secondDefaultWidth));
}

int32_t CProcessDSP::ShellCommand3(int16_t a, int16_t b, int16_t c)
{
    Send({3, a, b, c});
    return 0;
}

int32_t CProcessDSP::ShellCommand4(int16_t a, int16_t b, int16_t c)
{
    Send({4, a, b, c});
    return 0;
}

int32_t CProcessDSP::ShellCommand6(int16_t a, int16_t b, bool on)
{
    Send({6, a, b, Flag(on)});
    return 0;
}

int32_t CProcessDSP::ShellCommand7(int16_t a, int16_t b, bool on)
{
    Send({7, a, b, Flag(on)});
    return 0;
}

void CProcessDSP::ShellCommand7At(int16_t v)
{
    command7At = v;
    Send({7, -1, -1, v + addressBase});
}

void CProcessDSP::ShellCommand8(int16_t a, int16_t b)
{
    command8First = a;
    command8Second = b;
    Send({8, -1, -1, a + addressBase, b + addressBase});
}

void CProcessDSP::GetShellCommand8Values(int16_t* a, int16_t* b)
{
    *a = command8First;
    *b = command8Second;
}

int32_t CProcessDSP::SetStateData(digiext::Handle xState, int32_t xCount, digiext::Handle yState, int32_t yCount,
                                  int32_t w5, int32_t w6, int32_t w7, int32_t w8, int32_t w9)
{
    if (!xState) {
        digiext::DebuggerText("CProcessDSP::SetStateData anXStateMem == NULL.");
        return DspError::kBadState;
    }
    // Sizes are in bytes at 4 per word, so an xCount of 10 needs a handle of at least 40 bytes;
    // negative counts are refused.
    if (xCount < 0 || digiext::GetHandleSize(xState) < xCount * 4) {
        digiext::DebuggerText("CProcessDSP::SetStateData anXStateMem valid, but too small!");
        return DspError::kBadState;
    }
    if (!yState || yCount < 0 || digiext::GetHandleSize(yState) < yCount * 4) {
        digiext::DebuggerText("CProcessDSP::SetStateData anYStateMem missing or too small!");
        return DspError::kBadState;
    }
    BeginAccess();
    // Order on the port is subcommand 9 with w8, w9, w7, xCount and w6, then the X words, yCount,
    // w5 and the Y words.
    int16_t status = DoHostCommandWithData(int16_t(shellCommand), 0, nullptr, {9, w8, w9, w7, xCount, w6});
    // The first failure is kept while the later transfers still run.
    auto keep = [&status](int16_t r) {
        if (r != 0 && status == 0)
            status = r;
    };
    keep(SendLo24of32Block(reinterpret_cast<const int32_t*>(digiext::LockHandle(xState)), xCount));
    digiext::UnlockHandle(xState);
    keep(SendLo24of32(yCount));
    keep(SendLo24of32(w5));
    keep(SendLo24of32Block(reinterpret_cast<const int32_t*>(digiext::LockHandle(yState)), yCount));
    digiext::UnlockHandle(yState);
    EndAccess();
    // Once the checks pass the answer is 0; the transfer's status is kept only in lastStatus.
    lastStatus = status;
    return 0;
}

int32_t CProcessDSP::ShellCommand11(int32_t v, int16_t b, int16_t c)
{
    if (uint32_t(ShellCommand12()) == 0xFFFFFFFFu)
        return DspError::kNoTimeOfDay;
    // v is split into its bits above 23 and its low 24 bits, so 0x01000005 sends 1 and then 5,
    // after c and b.
    Send({11, -1, -1, c, b, v >> 24, v & 0xFFFFFF});
    return 0;
}

int32_t CProcessDSP::ShellCommand13(int16_t a, int16_t b)
{
    int32_t reply = 0;
    Send({13, a, b}, 1, &reply);
    return reply;
}

int32_t CProcessDSP::ShellCommand12()
{
    int32_t reply = 0;
    Send({12, -1, -1}, 1, &reply);
    return reply;
}

void CProcessDSP::ShellCommand14()
{
    Send({14, -1, -1});
}

void CProcessDSP::ShellCommand15Flag(bool on)
{
    int32_t replies[2] = {};
    Send({15, -1, -1, on ? 1 : 0}, 2, replies);
}

void CProcessDSP::ShellCommand15(bool on, int32_t a, int32_t b, int32_t* out)
{
    if (uint32_t(b) == 0xFFFFFFFFu)
        return;
    int32_t replies[2] = {};
    Send({15, a, b});
    Send({15, a, b, on ? 1 : 0}, 2, replies);
    // The low byte of the first reply becomes the top byte, over the second reply's low 24 bits:
    // replies 2 and 3 give 0x02000003.
    if (out)
        *out = int32_t((uint32_t(replies[0]) << 24) | (uint32_t(replies[1]) & 0xFFFFFF));
}

void CProcessDSP::GetCurrentTimeOfDay(int32_t* out)
{
    if (!out)
        return;
    int32_t replies[2] = {};
    Send({16, -1, -1}, 2, replies);
    // Only the low 8 bits of the first reply are kept; a negative reply is reported to the
    // debugger but still combined. Replies 1 and 16 give 0x01000010.
    if (replies[0] < 0)
        digiext::DebuggerText("CProcessDSP::GetCurrentTimeOfDay TODHi is negative!;g");
    *out = int32_t(((uint32_t(replies[0]) & 0xFF) << 24) | (uint32_t(replies[1]) & 0xFFFFFF));
}

void CProcessDSP::SyncCriticalRegion()
{
    // Entering and leaving at once returns only after any other thread holding the region has left
    // it.
    if (region != 0 && LockServiceVersion() >= 1) {
        LockService()->Enter(LockService(), region);
        LockService()->Leave(LockService(), region);
    }
}

int32_t CProcessDSP::GetAddressBase()
{
    return addressBase;
}
void CProcessDSP::SetShellCommand(uint16_t n)
{
    shellCommand = n;
}
void CProcessDSP::SetInitShellCommand(uint16_t n)
{
    initShellCommand = n;
}
void CProcessDSP::SetStartShellCommand(uint16_t n)
{
    startShellCommand = n;
}

// The base form sends through the waiting SendLo24of32 and reports true, whatever that call
// answered.
bool CProcessDSP::TrySend(int32_t word)
{
    SendLo24of32(word);
    return true;
}

int32_t CProcessDSP::TryReceive(bool* ok)
{
    *ok = true;
    return GetLo24ofS32();
}

bool CProcessDSP::IsTransmitReady()
{
    return true;
}
bool CProcessDSP::IsReceiveReady()
{
    return true;
}
