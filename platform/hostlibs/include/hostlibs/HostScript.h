#pragma once
// Control of the host-library stand-ins for tests and for the command-line
// host: what the host answers, and a record of what the plug-in library did.
#include "hostlibs/Dae.h"
#include "hostlibs/Dsi.h"
#include "hostlibs/FicSDSToken.h"
#include "hostlibs/HostGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kg::hostlibs {

/** A name reserved on the messaging server. */
struct SdsName {
    int32_t parent = 0;
    std::string name;
    int32_t id = 0;
    bool freed = false;
};

/** One listener set-up call ("Name", "Type", ... "Manufacturer"). */
struct SdsListenerCall {
    FicObjectRef listener = nullptr;
    std::string what;
    intptr_t value = 0;
};

/** One connection call ("ReactivateTalker", "DeactivateTalker",
 *  "ReactivateListener", "DeactivateListener") and the pin it named. */
struct ConnectionCall {
    std::string what;
    int16_t pin = 0;
    bool operator==(const ConnectionCall&) const = default;
};

/** Scripting and recording of the host libraries. Every function is safe
 *  from any thread; a test calls `Reset` first. */
class HostScript {
public:
    /** Everything back to the defaults: gestalts 'hsds' (answer 1) and 'pisi'
     *  (the lock service, version 2) known, no others; the messaging server
     *  alive and empty; real tick clocks; no pending errors; "DAE.DLL" loaded
     *  with no named entries, no other module; no DSI cards, DSPs or clients;
     *  empty resource store. Objects, handles and locks still alive stay
     *  alive and counted. */
    static void Reset();

    // Gestalt
    /** Makes a selector known with a status and an answer. */
    static void SetGestalt(uint32_t selector, int16_t status, intptr_t answer);
    /** Makes a selector unknown (the query then answers -1). */
    static void RemoveGestalt(uint32_t selector);
    /** How often a selector was asked since the last reset. */
    static int GestaltCalls(uint32_t selector);

    // Messaging server
    static void SetAlive(bool alive);
    /** The status that the next name reservations answer (0 = normal). */
    static void SetReserveStatus(int16_t status);
    /** Makes `FicNewObject` answer null after `count` more objects (-1 = never). */
    static void FailNewObjectAfter(int count);
    static std::vector<SdsName> Names();
    static std::vector<SdsListenerCall> ListenerCalls();
    static std::vector<FicSDSToken> DispatchedTokens();
    /** Queues a token for an object; it is taken by `FicSDSGetTokenAndTaskVal`. */
    static void PostToken(FicObjectRef object, const FicSDSToken& token, intptr_t taskValue);
    /** Objects and servers made and not deleted. */
    static int LiveObjects();
    /** Tokens taken and not handed back. */
    static int TokensOut();
    static int IdleCalls();
    /** DirectMIDI registration refuses nodes above this one (and below 1). */
    static void SetDirectMidiHighestNode(int32_t node);
    /** Makes DirectMIDI registration answer 0 on an accepted node without
     *  writing a client reference, as a host that registered nothing. */
    static void SetDirectMidiLeavesNoClient(bool leaves);
    /** Nodes passed to DirectMIDI registration since the last reset, in order. */
    static std::vector<int32_t> DirectMidiNodesTried();

    // Connection calls
    /** Connection calls since the last reset, in order. */
    static std::vector<ConnectionCall> ConnectionCalls();
    /** Makes one connection call on one pin answer a status (0 = normal). */
    static void SetConnectionStatus(const std::string& what, int16_t pin, int16_t status);

    // Clocks
    /** Freezes `TickCount` at a value; each `TickCount64` read then adds 1. */
    static void SetManualTicks(uint32_t ticks);
    static void AdvanceTicks(uint32_t ticks);
    static void UseRealTicks();

    // Memory and host state
    /** Makes `NewHandle` answer null after `count` more blocks (-1 = never). */
    static void FailNewHandleAfter(int count);
    static int LiveHandles();
    static void SetPendingErrors(int16_t a, int16_t b);
    static std::vector<std::string> DebuggerTexts();
    static int HostEventCalls();
    /** Makes `NewHostObject` answer null / `SwitchHostState` answer false. */
    static void SetHostObjectsFail(bool fail);
    static void SetHostStateSwitchFails(bool fail);

    // Resources
    /** Stores a resource for a resource-file path. */
    static void AddResource(const std::string& path, uint32_t type, int16_t id, const std::string& name,
                            const std::vector<uint8_t>& data);
    /** Makes every `OpenResFile` fail. */
    static void SetResFileOpenFails(bool fail);
    static int ResFileOpens();
    static int ResFileCloses();
    /** Resource files open now. */
    static int OpenResFiles();
    /** Path of the file last opened by `OpenResFile` (C text of its spec). */
    static std::string LastOpenedResFile();
    static std::vector<std::string> RegisteredResourceFiles();

    // Input of the drawing layer ([main thread], like the layer itself;
    // `Reset` clears it too)
    /** One state of the mouse: button and position (global coordinates). */
    struct MouseSample {
        bool down = false;
        digiext::Point where;
    };
    /** Scripts the mouse: `Button` answers the first sample's button,
     *  `GetMouse` its position and then moves on to the next sample; after
     *  the last one the button is up at the last position. The X pointer is
     *  not read while a script is installed. */
    static void ScriptMouse(const std::vector<MouseSample>& samples);
    /** Key codes that `GetKeys` reports down (scripted; replaces X). */
    static void SetKeysDown(const std::vector<int16_t>& keyCodes);
    /** Back to the X pointer and keyboard. */
    static void ClearInputScript();
    /** Samples of the mouse script not yet taken. */
    static int PendingMouseSamples();

    // Modules
    /** Adds a module; a preloaded one is found by `GetHostModuleHandle`. */
    static void AddModule(const std::string& name, bool preloaded);
    static void AddModuleEntry(const std::string& module, const std::string& entry, void* address);
    static void RemoveModule(const std::string& name);
    /** Loads minus frees of a module. */
    static int ModuleLoads(const std::string& name);

    // DSI driver
    static void SetInitSADriverStatus(int16_t status);
    /** List heads (not owned; they stay valid while in use). */
    static void SetDsiLists(DsiCardRecord* cards, DsiDspRecord* dsps, DsiClientRecord* clients);
    static std::vector<DsiMessage> DsiMessages();
    static std::vector<std::string> DsiTexts();

    // Host lock service
    static void SetLockServiceVersion(int32_t version);
    /** Names given to `CreateNamed`, in order. */
    static std::vector<std::string> LockNames();
    static int LiveLocks();
    /** Total enters minus leaves over all locks. */
    static int LockDepth();
};

} // namespace kg::hostlibs
