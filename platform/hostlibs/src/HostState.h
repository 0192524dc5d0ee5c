/*
 * Declares the single State shared by the host-library functions and HostScript, the records it
 * owns, and Locked. Locked runs a function on that state with its mutex held and returns its
 * result. Plain fields are to be touched only under that mutex. The lock-service counters and tick
 * values are atomics that some members use without it.
 */
#pragma once
// Shared state of the host-library stand-ins (internal).
#include "hostlibs/Dae.h"
#include "hostlibs/DigiExt.h"
#include "hostlibs/Dsi.h"
#include "hostlibs/HostScript.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct FicObject {
    // inbox holds posted tokens in arrival order, each paired with its task value.
    int kind = 0; // 1 server, 2 object
    int32_t type = 0;
    std::deque<std::pair<FicSDSToken, intptr_t>> inbox;
};

// exists is cleared instead of erasing the module, so pointers to it outlive removal. loads counts
// LoadHostLibrary calls less FreeHostLibrary calls, never below 0. entries maps entry names to
// addresses by exact, case-sensitive name, unlike the module name.
struct HostModule {
    std::string name;
    bool exists = true;
    bool preloaded = false;
    int loads = 0;
    std::map<std::string, void*> entries;
};

namespace kg::hostlibs::detail {

struct Resource {
    uint32_t type = 0;
    int16_t id = 0;
    std::string name;
    std::vector<uint8_t> data;
};

struct HandleBlock {
    char* master = nullptr; // first member: a Handle is its address
    int32_t size = 0;
    int locks = 0;
    bool resource = false;
    uint32_t resType = 0;
    int16_t resId = 0;
    std::string resName;
};

struct State {
    std::mutex mutex;

    std::map<uint32_t, std::pair<int16_t, intptr_t>> gestalts;
    std::map<uint32_t, int> gestaltCalls;

    bool alive = true;
    int16_t reserveStatus = 0;
    int failObjectAfter = -1;
    std::vector<kg::hostlibs::SdsName> names;
    int32_t nextNameId = 2;
    std::vector<kg::hostlibs::SdsListenerCall> listenerCalls;
    std::vector<FicSDSToken> dispatched;
    std::set<FicObject*> objects;
    std::set<FicSDSToken*> tokensOut;
    int idleCalls = 0;
    int32_t midiHighestNode = 1 << 30;
    bool midiLeavesNoClient = false;
    std::vector<int32_t> midiNodesTried;
    std::vector<kg::hostlibs::ConnectionCall> connectionCalls;
    std::map<std::pair<std::string, int16_t>, int16_t> connectionStatus;

    int failHandleAfter = -1;
    std::set<HandleBlock*> handles;
    int16_t pendingA = 0;
    int16_t pendingB = 0;
    std::vector<std::string> debuggerTexts;
    int hostEvents = 0;
    bool hostObjectsFail = false;
    bool switchFails = false;
    int32_t hostStateA = 0;
    int32_t hostStateB = 0;
    uint8_t hostRecord[32] = {};

    std::map<std::string, std::vector<Resource>> store;
    bool resOpenFails = false;
    int resOpens = 0;
    int resCloses = 0;
    std::map<int16_t, std::string> openFiles;
    int16_t currentRes = 1;
    int16_t nextRef = 2;
    std::string lastOpened;
    std::vector<std::string> registered;

    // Keyed by the lower-cased name; unique_ptr keeps each HostModule at a fixed address while the
    // map changes.
    std::map<std::string, std::unique_ptr<HostModule>> modules;

    int16_t initSADriverStatus = 0;
    DsiCardRecord* cards = nullptr;
    DsiDspRecord* dsps = nullptr;
    DsiClientRecord* clients = nullptr;
    std::vector<DsiMessage> dsiMessages;
    std::vector<std::string> dsiTexts;

    std::vector<std::string> lockNames;
    std::atomic<int32_t> lockVersion{2};
    std::atomic<int> liveLocks{0};
    std::atomic<int> lockDepth{0};

    std::atomic<bool> manualTicks{false};
    std::atomic<uint32_t> ticks{0};
    std::atomic<uint64_t> ticks64{0};

    State();
    void ResetLocked();
};

/** The one state of the stand-ins. */
State& GetState();

/** Runs `body` on the state with its lock held and answers what it
 *  answers. */
template <class Body>
auto Locked(Body&& body)
{
    // Every call takes the one non-recursive mutex, so body must not call Locked or anything else
    // that locks it again, or the thread deadlocks.
    State& s = GetState();
    std::lock_guard<std::mutex> lock(s.mutex);
    return body(s);
}

/** The lock service table that the gestalt 'pisi' answers. */
void* LockServiceAddress();

/** Lower-case copy for module names. */
std::string Lower(const std::string& text);

} // namespace kg::hostlibs::detail
