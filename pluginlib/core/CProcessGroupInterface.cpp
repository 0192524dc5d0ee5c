/*
 * Default answers for each host operation of the group, plus helpers shared library-wide.
 * Operations a group does not support answer fixed codes such as -7000 or write neutral values
 * into their out-parameters. It keeps the host callback and the call-notify level in file-scope
 * globals, shared by all groups. `SetHostCallback` also hands the callback to the control view,
 * the object tracker and the host run loop, and `ResetHostCallback` clears those again. The
 * request methods pack their arguments, together with the stored host context, into a
 * `HostRequestBlock` and send it under a request number. The setters keep the sample rate, the
 * time-code words and the host word in fields that the getters at the end read back.
 */
#include "CProcessGroupInterface.h"

#include <cstring>

#include "CProcessControlView.h"
#include "HostSelector.h"
#include "HostServices.h"
#include "ObjectTracker.h"
#include "hostlibs/HostRunLoop.h"
#include "platform/FourCC.h"

namespace {

// One callback for the whole library; `SetHostCallback` sets it and `ResetHostCallback` clears it.
HostCallbackProc g_hostCallback = nullptr;
int32_t g_callNotifyLevel = 99;

// `YieldToHost` sends this record to the host event call zero-filled.
struct HostEventRecord {
    uint8_t bytes[16];
};

void DigiExtHostEventCall(int32_t flags, HostEventRecord* record)
{
    hostsvc::HostEventCall(flags, record);
}

/** Appends the characters of `text` to the Pascal string `dst`, keeping at most
 *  `maxLength` characters in it. */
void AppendCString(unsigned char* dst, const char* text, int32_t maxLength)
{
    int32_t length = dst[0];
    // Stops at the end of `text`, at `maxLength`, or at 255, whichever comes first. Example: empty
    // `dst`, "Other" and a limit of 3 give length 3, "Oth".
    for (const char* p = text; *p != 0 && length < maxLength && length < 255; ++p)
        dst[++length] = static_cast<unsigned char>(*p);
    dst[0] = static_cast<unsigned char>(length);
}

int32_t FicGestalt(uint32_t selector, int32_t* answer)
{
    return hostsvc::Gestalt(selector, answer);
}

} // namespace

CProcessGroupInterface::CProcessGroupInterface()
{
    CProcessGroupInterface::SetCallNotifyLevel(99);
}

CProcessGroupInterface::~CProcessGroupInterface() = default;

HostCallbackProc CProcessGroupInterface::GetHostCallback()
{
    return g_hostCallback;
}

int32_t CProcessGroupInterface::StoreHostContext(void* context)
{
    hostContext = context;
    return 0;
}

int32_t GetCallNotifyLevel()
{
    return g_callNotifyLevel;
}

void ResetHostCallback()
{
    // Clears the callback, the tracker's copy and the run loop, undoing each place
    // `SetHostCallback` fills.
    g_hostCallback = nullptr;
    SetTrackerHostCallback(nullptr);
    kg::hostlibs::SetHostRunLoop(nullptr);
}

int32_t CProcessGroupInterface::Initialize()
{
    return 0;
}

int32_t CProcessGroupInterface::IsValidSelector(int16_t a1)
{
    // Example: 5 and -3 answer 1, while -7 answers 0.
    return ((a1 >= 0 && a1 <= static_cast<int16_t>(kHighestSelector)) || (a1 >= -6 && a1 <= -1)) ? 1 : 0;
}

int32_t CProcessGroupInterface::Op2()
{
    return 1;
}

int32_t CProcessGroupInterface::Op3(int32_t)
{
    return 0;
}

int32_t CProcessGroupInterface::Op11(int32_t a1, char* a2)
{
    auto* name = reinterpret_cast<unsigned char*>(a2);
    // The name starts empty, so a limit of 0 or below leaves it empty.
    name[0] = 0;
    AppendCString(name, "Other", a1);
    return 0;
}

int32_t CProcessGroupInterface::SetSampleRate(int32_t a1)
{
    sampleRate = a1;
    return 0;
}

int32_t CProcessGroupInterface::SetTimeCodeInfo(SFicTimeCodeInfo* a1)
{
    uint32_t words[2];
    // Copies the first two 32-bit words of `info`, which must be non-null and at least 8 bytes
    // long.
    std::memcpy(words, a1, sizeof words);
    timeCodeWord1 = words[0];
    timeCodeWord2 = words[1];
    return 0;
}

int32_t CProcessGroupInterface::Op18(int32_t)
{
    return 0;
}

int32_t CProcessGroupInterface::GetDefaultTriple(uint32_t, int32_t, SFicPlugInStemFormats* a3)
{
    // Fills three -100 words and answers -7110.
    const int32_t none[3] = {-100, -100, -100};
    std::memcpy(a3, none, sizeof none);
    return -7110;
}

int32_t CProcessGroupInterface::SetHostCallback(HostCallbackProc a1)
{
    g_hostCallback = a1;
    CProcessControlView::SetHostCallback(a1);
    // The object tracker is asked of the same callback.
    SetTrackerHostCallback(a1);
    // So is the host's run loop, which drives the editor's window and idle
    // timer on the host's main thread (the library starts no thread).
    kg::hostlibs::HostRunLoop* loop = nullptr;
    // The host is asked for its run loop through the request code. A null callback or a nonzero
    // answer stores a null loop, and the answer is 0 either way.
    if (a1 == nullptr || a1(kg::hostlibs::kHostRunLoopRequest, nullptr, reinterpret_cast<HostHandle>(&loop)) != 0)
        loop = nullptr;
    kg::hostlibs::SetHostRunLoop(loop);
    return 0;
}

int32_t CProcessGroupInterface::Op31()
{
    return 0;
}

int32_t CProcessGroupInterface::GetProcessTypeCount(int16_t* a1)
{
    *a1 = 0;
    return 0;
}

int32_t CProcessGroupInterface::Op36(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t* a7)
{
    *a7 = 0;
    return 0;
}

int32_t CProcessGroupInterface::Op37(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return -7102;
}

int32_t CProcessGroupInterface::IsOutputFree(uint32_t, int32_t, int32_t, uint8_t* a4)
{
    *a4 = 1;
    return 0;
}

int32_t CProcessGroupInterface::Op45(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t CProcessGroupInterface::Op46(int32_t* a1, char**)
{
    *a1 = 0;
    return 0;
}

int32_t CProcessGroupInterface::Op47(int16_t a1, int32_t* a2, int32_t a3, uint32_t* a4)
{
    *a2 = 0;
    // `*a2` stays 0 except for `a1` 21 with `a3` of at least 1; `*a4` is written only in that
    // case.
    if (a1 == 21 && a3 >= 1) {
        *a2 = 1;
        *a4 = 27;
    }
    return 0;
}

int32_t CProcessGroupInterface::Op48(int32_t* a1, int32_t*, uint32_t, int32_t, int32_t)
{
    *a1 = 0;
    return 0;
}

int32_t CProcessGroupInterface::Op49(int32_t* a1, int32_t*, uint32_t, int32_t, int32_t)
{
    *a1 = 0;
    return 0;
}

int32_t CProcessGroupInterface::RequestHostProc10Or17(int32_t* out1, int32_t* out2, int16_t a, int16_t b, int16_t c,
                                                      int16_t d)
{
    *out1 = 0;
    *out2 = 0;
    if (g_hostCallback == nullptr)
        return -7175;
    // Both outputs are zeroed first, so they are defined even on -7175 or -7176. A nonzero gestalt
    // answer picks request 17 with the full record; otherwise request 10 sends only the short
    // size. The shorts are stored in reverse order.
    int32_t fastHardware = 0;
    const bool request17 = FicGestalt(kg::FourCC("fshw"), &fastHardware) == 0 && fastHardware != 0;
    HostRequestBlock block(HostRequestRecord10Or17::kSize, true);
    if (!block.Valid())
        return -7176;
    HostRequestRecord10Or17 record{out1, out2, hostContext, {d, c, b, a}};
    block.Fill(&record, request17 ? sizeof record : HostRequestRecord10Or17::kShortSize);
    return block.Send(request17 ? 17 : 10);
}

int32_t CProcessGroupInterface::RequestHostProc11(int32_t a1, int32_t a2)
{
    if (g_hostCallback == nullptr)
        return -7175;
    struct {
        intptr_t a, b;
        void* context;
    } record{a1, a2, hostContext};
    HostRequestBlock block(sizeof record, false);
    if (!block.Valid())
        return -7176;
    block.Fill(&record, sizeof record);
    return block.Send(11);
}

int32_t CProcessGroupInterface::RequestHostProc12(int32_t a1, int32_t a2, int32_t a3, int32_t a4)
{
    if (g_hostCallback == nullptr)
        return -7175;
    const int32_t record[4] = {a1, a2, a3, a4};
    HostRequestBlock block(sizeof record, false);
    if (!block.Valid())
        return -7176;
    block.Fill(record, sizeof record);
    return block.Send(12);
}

int32_t CProcessGroupInterface::RequestHostProc14(int32_t a1, int32_t a2)
{
    if (g_hostCallback == nullptr)
        return -7175;
    // Uses the same four-word layout as request 12, with the last two words zero.
    const int32_t record[4] = {a1, a2, 0, 0};
    HostRequestBlock block(sizeof record, false);
    if (!block.Valid())
        return -7176;
    block.Fill(record, sizeof record);
    return block.Send(14);
}

int32_t CProcessGroupInterface::RequestHostProc19(int32_t a1, int32_t a2, int32_t a3)
{
    // The stored callback is passed on as it stands, including null.
    return CallHostProc19(g_hostCallback, a1, a2, a3);
}

int32_t CProcessGroupInterface::RequestHostProc20(int32_t a1, int32_t a2)
{
    return CallHostProc20(g_hostCallback, a1, a2);
}

int32_t CProcessGroupInterface::GetControlNameWithLimit(int32_t, int32_t, int32_t, char* a4, int32_t, uint32_t,
                                                        int16_t*)
{
    a4[0] = 0;
    return 0;
}

int32_t CProcessGroupInterface::Op70(uint32_t, int32_t, char*, int32_t*)
{
    return -7000;
}

int32_t CProcessGroupInterface::Op71(uint32_t, int32_t, int32_t*)
{
    return -7000;
}

int32_t CProcessGroupInterface::CompareChunk(uint32_t, int32_t, SFicPlugInChunk*, uint8_t* a4)
{
    *a4 = 0;
    return -9007;
}

int32_t CProcessGroupInterface::CheckStemFormat(SFicPlugInSpec*, int32_t, int32_t)
{
    return -7055;
}

int32_t CProcessGroupInterface::FindMatchingEffectType(SFicPlugInSpec*, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return -7055;
}

int32_t CProcessGroupInterface::RequestHostProc15(int32_t a1, int32_t a2)
{
    return CallHostProc15(g_hostCallback, a1, a2);
}

int32_t CProcessGroupInterface::QueryDSPInfo(int32_t, int32_t, void*)
{
    return -7000;
}

int32_t CProcessGroupInterface::EnableProcessTypes(int32_t)
{
    return -7000;
}

int32_t CProcessGroupInterface::GetTypeWord(uint32_t, int32_t*)
{
    return -7000;
}

int32_t CProcessGroupInterface::Gestalt(uint32_t, int32_t, int32_t*)
{
    return -7000;
}

int32_t CProcessGroupInterface::GetControlNameByID(uint32_t, int32_t, int32_t, uint8_t*)
{
    return -7000;
}

int32_t CProcessGroupInterface::GetDefaultStreamFormat(uint32_t, int32_t, int16_t, int16_t, char*)
{
    return -7000;
}

int32_t CProcessGroupInterface::CheckStreamFormat(uint32_t, int32_t, int16_t, int16_t, char*)
{
    return -7000;
}

int32_t CProcessGroupInterface::Op119(int32_t, int32_t, int16_t, int16_t, int16_t, int16_t*)
{
    return -7000;
}

int32_t CProcessGroupInterface::Op120(int32_t, int32_t, int16_t, int16_t, int16_t, int16_t, char*)
{
    return -7000;
}

int32_t CProcessGroupInterface::CopyOfflineConnectionWords(uint32_t, int32_t)
{
    return -7000;
}

int32_t CProcessGroupInterface::Op122(uint32_t, int32_t, int32_t, int32_t)
{
    return -7000;
}

int32_t CProcessGroupInterface::Op123(uint32_t, int32_t, int16_t, int32_t, int32_t*)
{
    return -7000;
}

int32_t CProcessGroupInterface::AddOfflineFrameCount(uint32_t, int32_t, int32_t*)
{
    return -7000;
}

int32_t CProcessGroupInterface::RenderBlock(uint32_t, int32_t, int32_t*)
{
    return -7000;
}

int32_t CProcessGroupInterface::IsControlContinuous(uint32_t, int32_t, int32_t, int32_t* a4)
{
    *a4 = 1;
    return 0;
}

int32_t CProcessGroupInterface::GetControlValueTextC(int32_t, int32_t, int32_t, int32_t, char* a5, int32_t)
{
    a5[0] = 0;
    return 0;
}

int32_t CProcessGroupInterface::GetControlHighlight(uint32_t, int32_t, int32_t, int16_t* a4, int16_t*)
{
    *a4 = 0;
    return 0;
}

int32_t CProcessGroupInterface::Op139(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t*)
{
    return -7304;
}

int32_t CProcessGroupInterface::SetTypeKind(int32_t, int32_t a2)
{
    hostWord = uint32_t(a2);
    return 0;
}

int32_t CProcessGroupInterface::AcquireHostLock()
{
    return 0;
}

bool CProcessGroupInterface::TryAcquireHostLock()
{
    return false;
}

int32_t CProcessGroupInterface::ReleaseHostLock()
{
    return 0;
}

void CProcessGroupInterface::YieldToHost()
{
    // Example with depth 2: acquire gives 3 and release returns 2; the loop releases twice down to
    // 0; the host event runs; then the lock is taken twice again. In this base class both calls
    // answer 0, so only the event is sent.
    AcquireHostLock();
    const int32_t depth = ReleaseHostLock();
    int32_t count = depth;
    while (count > 0)
        count = ReleaseHostLock();
    HostEventRecord event{};
    DigiExtHostEventCall(0, &event);
    for (int32_t i = 0; i < depth; ++i)
        AcquireHostLock();
}

void CProcessGroupInterface::SetCallNotifyLevel(int32_t a1)
{
    g_callNotifyLevel = a1;
}

int32_t CProcessGroupInterface::GetAOSInfoCount(uint32_t, int32_t, int32_t*)
{
    return -7000;
}

int32_t CProcessGroupInterface::GetAOSInfo(uint32_t, int32_t, int32_t, SFicPlugInStemInfo*)
{
    return -7000;
}

int32_t CProcessGroupInterface::Op163(uint32_t, int32_t, void*)
{
    return -7000;
}

int32_t CProcessGroupInterface::Op164(uint32_t, int32_t, SFileList*, SFileList*)
{
    return -7000;
}

int32_t CProcessGroupInterface::Op165(uint32_t, int32_t, SFileList*, SFileList*, uint8_t)
{
    return -7000;
}

int32_t CProcessGroupInterface::Op166(uint32_t, int32_t)
{
    return -7000;
}

int32_t CProcessGroupInterface::GetTimeCodeField1()
{
    // The defaults are 5 and 0 until `SetTimeCodeInfo` runs, and 44100 for the rate until
    // `SetSampleRate` runs.
    return int32_t(timeCodeWord1);
}

int32_t CProcessGroupInterface::GetTimeCodeField2()
{
    return int32_t(timeCodeWord2);
}

int32_t CProcessGroupInterface::GetSampleRate()
{
    return sampleRate;
}
