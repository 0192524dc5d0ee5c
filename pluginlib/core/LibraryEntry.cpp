/*
 * Manages the library's lifetime: an open count, the one effect group and the resource file beside
 * the module. The first open records the module and resource paths, registers the resource file
 * with a byte-swapping callback, and creates and initialises the group; a failed open tears all of
 * that down again. Each close lowers the count, and the close that reaches 0 after a successful
 * open deletes the group and releases the resource file.
 */
#include "LibraryEntry.h"

#include "CPlugInView.h"

#include <cstring>
#include <new>
#include <string>

#include "CDAEError.h"
#include "CEffectGroup.h"
#include "ResourceFileScope.h"
#include "hostlibs/DigiExt.h"
#include "hostlibs/HostModules.h"
#include "hostlibs/HostRunLoop.h"
#include "platform/FourCC.h"
#include "platform/ModulePath.h"

namespace {

using OpenCloseHook = void (*)(int16_t (*open)(), int32_t (*close)());

int32_t g_openCount = 0;
bool g_opened = false;
bool g_winPlugInOpen = false;
OpenCloseHook g_hostHook = nullptr;
CEffectGroup* g_effectGroup = nullptr;
std::string g_modulePath;
std::string g_resourcePath;
digiext::FileSpec g_plugInFileSpec{};
bool g_plugInFileSpecBuilt = false;

void ClosePlugInResourceFile()
{
    digiext::ReleaseResourceFile(g_resourcePath.c_str());
}

int32_t SwapResourceCallback(void* context, uint32_t type, int32_t id, void* data)
{
    return SwapResourceBytes(context, type, id, data);
}

void Reverse(uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count / 2; ++i)
        std::swap(bytes[i], bytes[count - 1 - i]);
}

/** Closes once; the close that brings the count to 0 deletes the group. */
int32_t CloseOnce()
{
    --g_openCount;
    // g_opened keeps a failed first open, which already tore down, from tearing down a second
    // time.
    if (g_openCount == 0 && g_opened) {
        PlugInTeardown();
        ClosePlugInResourceFile();
    }
    return 0;
}

} // namespace

int32_t SwapResourceBytes(void*, uint32_t type, int32_t, void* data)
{
    auto* bytes = static_cast<uint8_t*>(data);
    if (type == kg::FourCC("cfrg")) {
        // For 'cfrg' only the 32-bit field at offset 32 is swapped.
        Reverse(bytes + 32, 4);
        return 1;
    }
    if (type == kg::FourCC("thng")) {
        for (size_t offset = 0; offset < 20; offset += 4)
            Reverse(bytes + offset, 4);
        // After five 32-bit words come 6-byte records of a 32-bit and a 16-bit field, at offsets
        // 20, 26, 32 and 38, ending at 44.
        for (size_t offset = 20; offset < 44; offset += 6) {
            Reverse(bytes + offset, 4);
            Reverse(bytes + offset + 4, 2);
        }
        return 1;
    }
    return 0;
}

int16_t NewPlugIn(uint32_t)
{
    try {
        g_effectGroup = CreateEffectGroup();
        if (g_effectGroup == nullptr)
            return -7003;
        // A group that cannot initialise is reported, not kept as if it worked.
        const int32_t result = static_cast<CProcessGroupInterface*>(g_effectGroup)->Initialize();
        return static_cast<int16_t>(result);
    } catch (const CDAEError& error) {
        // Error codes are narrowed to the 16-bit result; exceptions other than CDAEError answer
        // -7401.
        return static_cast<int16_t>(error.ErrorCode());
    } catch (...) {
        return -7401;
    }
}

void PlugInTeardown()
{
    try {
        if (g_effectGroup != nullptr) {
            // Deleted through its group-interface base; an exception from the destructor is
            // swallowed, so the host callback is still reset.
            delete static_cast<CProcessGroupInterface*>(g_effectGroup);
            g_effectGroup = nullptr;
        }
    } catch (...) {
    }
    ResetHostCallback();
}

int16_t PlugInOpen()
{
    ++g_openCount;
    // Later opens only count and answer 0; they neither repeat the setup nor report its result,
    // and a failed open still leaves the count raised.
    if (g_openCount != 1)
        return 0;
    g_modulePath = kg::platform::ModulePath().string();
    g_resourcePath = g_modulePath + ".rsr";
    // The library's resources (page tables among them) are read through the
    // host's file reference of the module.
    SetPlugInFileSpecSource(&GetPlugInResourceFileSpec);
    digiext::RegisterResourceFile(g_resourcePath.c_str(), &SwapResourceCallback);
    const int16_t result = NewPlugIn(0);
    g_opened = (result == 0);
    if (result != 0) {
        PlugInTeardown();
        ClosePlugInResourceFile();
    }
    return result;
}

int32_t LibraryEntry(LibraryEntryReason reason)
{
    try {
        switch (reason) {
        case LibraryEntryReason::ProcessAttach: {
            HostModule* dae = GetHostModuleHandle("DAE.DLL");
            // When DAE.DLL is loaded and exports the hook, the host drives open and close, and
            // attach reports success without opening.
            g_hostHook = dae != nullptr
                             ? reinterpret_cast<OpenCloseHook>(GetHostProcAddress(dae, "SetPlugInOpenAndCloseProcs"))
                             : nullptr;
            if (g_hostHook != nullptr) {
                g_hostHook(&PlugInOpen, &WinPlugInClose);
                return 1;
            }
            // Without the hook the library opens now, and attach succeeds only if that open
            // answers 0.
            return PlugInOpen() == 0 ? 1 : 0;
        }
        case LibraryEntryReason::ProcessDetach:
            // With the hook the host closes through WinPlugInClose, so detach closes only when the
            // library opened itself.
            if (g_hostHook == nullptr)
                CloseOnce();
            return 1;
        default:
            return 1;
        }
    } catch (...) {
        return 0;
    }
}

int32_t WinPlugInOpen(int32_t version)
{
    g_winPlugInOpen = false;
    // The flag is cleared first, so a rejected version leaves it false.
    if (version != kPlugInInterfaceVersion)
        return -1;
    g_winPlugInOpen = true;
    return PlugInOpen();
}

int32_t WinPlugInClose()
{
    return CloseOnce();
}

CProcessGroupInterface* GetEffectGroup()
{
    return g_effectGroup;
}

namespace {
/** The views yield to the host through the one process group (nothing
 *  before it exists), and let the host's run loop serve what is ready: a
 *  view that tracks the mouse holds the host's thread, and the host's
 *  windows still need their exposures drawn. */
void YieldThroughGroup()
{
    if (CProcessGroupInterface* group = g_effectGroup)
        group->YieldToHost();
    if (kg::hostlibs::HostRunLoop* loop = kg::hostlibs::GetHostRunLoop())
        loop->RunReady();
}
// Installs the yield procedure during static initialisation, before any open; the bool exists only
// to run the call.
const bool viewYieldInstalled = (SetHostYieldProc(&YieldThroughGroup), true);
} // namespace

bool GetWinPlugInOpenFlag()
{
    return g_winPlugInOpen;
}

namespace {
bool g_openedThroughHostOverride = false;
}

bool IsOpenedThroughWinPlugInOpen()
{
    return g_winPlugInOpen || g_openedThroughHostOverride;
}

bool SetOpenedThroughHostOverride(bool flag)
{
    g_openedThroughHostOverride = flag;
    return flag;
}

void SetPlugInResourceFileSpec(const digiext::FileSpec* spec)
{
    if (spec == nullptr)
        return;
    g_plugInFileSpec = *spec;
    g_plugInFileSpecBuilt = true;
}

const digiext::FileSpec* GetPlugInResourceFileSpec()
{
    // Built once from the module path; a spec stored by SetPlugInResourceFileSpec counts as built
    // and is kept.
    if (!g_plugInFileSpecBuilt) {
        MakePlugInResourceFileSpec(g_modulePath.c_str(), &g_plugInFileSpec);
        g_plugInFileSpecBuilt = true;
    }
    return &g_plugInFileSpec;
}

const char* GetPlugInResourceFilePath()
{
    return g_resourcePath.c_str();
}

int16_t QueryGroupDSPInfo(int32_t value, int16_t kind, void* out)
{
    // Answers -7026 before the group exists, otherwise the group's answer narrowed to 16 bits.
    if (g_effectGroup == nullptr)
        return -7026;
    return static_cast<int16_t>(static_cast<CProcessGroupInterface*>(g_effectGroup)->QueryDSPInfo(value, kind, out));
}
