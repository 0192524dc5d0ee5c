// In-process stand-in of the host engine library: gestalt answers, a
// messaging server that records names, listeners and tokens, and the
// connection calls (recorded; each answers its scripted status).
#include "HostState.h"
#include "platform/FourCC.h"

#include <cstring>

using kg::hostlibs::detail::GetState;
using kg::hostlibs::detail::Locked;
using kg::hostlibs::detail::State;
using Lock = std::lock_guard<std::mutex>;

namespace {

// An object counts as live only while its pointer is in the state's object set: FicNewServer and
// FicNewObject add it and FicDelete removes it. A deleted or never-made pointer is therefore
// rejected by a set lookup, without being dereferenced.
bool IsLive(kg::hostlibs::detail::State& s, FicObjectRef object)
{
    return object != nullptr && s.objects.count(object) != 0;
}

// Appends the listener, the field name and the value to listenerCalls, and answers -1 for a
// listener that is not live. FicSDSDispatchToken later replays these records to route value
// changes, so a later call for the same field overrides an earlier one.
int16_t RecordListenerCall(FicObjectRef listener, const char* what, intptr_t value)
{
    return Locked([&](State& s) -> int16_t {
        if (!IsLive(s, listener))
            return -1;
        s.listenerCalls.push_back({listener, what, value});
        return 0;
    });
}

// Records a connection call on a pin and answers its scripted status.
int16_t RecordConnectionCall(const char* what, intptr_t pin)
{
    // The pin is cut to int16_t both when it is recorded and when the scripted status is looked up
    // by call name and pin. A pair with no scripted status answers 0.
    return Locked([&](State& s) {
        s.connectionCalls.push_back({what, int16_t(pin)});
        auto it = s.connectionStatus.find({what, int16_t(pin)});
        return it == s.connectionStatus.end() ? 0 : it->second;
    });
}

// A null name becomes the empty string, which FicSDSFreeName treats as a request to free by id.
std::string NameOf(const char* name)
{
    return name ? std::string(name) : std::string();
}

} // namespace

// Counts every call per selector, answered or not. An unscripted selector answers -1. A scripted
// entry is a (status, value) pair: the value is written only when the status is 0, and the status
// is returned in every case.
int16_t FicGestalt(uint32_t selector, intptr_t* answer)
{
    return Locked([&](State& s) -> int16_t {
        ++s.gestaltCalls[selector];
        auto it = s.gestalts.find(selector);
        if (it == s.gestalts.end())
            return -1;
        if (it->second.first == 0 && answer)
            *answer = it->second.second;
        return it->second.first;
    });
}

bool FicIsAlive()
{
    return Locked([&](State& s) { return s.alive; });
}

// Servers are objects of kind 1, allocated on the heap and held in the state's object set until
// FicDelete. No server is made while the host is not alive.
FicObjectRef FicNewServer()
{
    return Locked([&](State& s) -> FicObjectRef {
        if (!s.alive)
            return nullptr;
        auto* server = new FicObject;
        server->kind = 1;
        s.objects.insert(server);
        return server;
    });
}

// Only a live server answers; the type id is 1000 plus the standard type, so 5 gives 1005. Any
// other object answers 0.
int32_t FicFindStandardType(FicObjectRef server, int32_t standardType)
{
    return Locked([&](State& s) -> int32_t {
        if (!IsLive(s, server) || server->kind != 1)
            return 0;
        return 1000 + standardType;
    });
}

// failObjectAfter counts down. A negative value never fails, 0 fails every call, and n > 0 allows
// n more objects. With 2, two calls succeed and the third answers null. A zero type is always
// refused.
FicObjectRef FicNewObject(FicObjectRef server, int32_t type)
{
    return Locked([&](State& s) -> FicObjectRef {
        if (!IsLive(s, server) || server->kind != 1 || type == 0)
            return nullptr;
        if (s.failObjectAfter == 0)
            return nullptr;
        if (s.failObjectAfter > 0)
            --s.failObjectAfter;
        auto* object = new FicObject;
        object->kind = 2;
        object->type = type;
        s.objects.insert(object);
        return object;
    });
}

// Deleting an unknown or already deleted pointer is ignored.
void FicDelete(FicObjectRef object)
{
    Locked([&](State& s) {
        if (!IsLive(s, object))
            return;
        s.objects.erase(object);
        delete object;
    });
}

// The scripted reserveStatus is checked before the arguments. Ids come from nextNameId in
// ascending order. Reserving the same parent and name again adds a second entry instead of reusing
// the first.
int16_t FicSDSReserveName(int32_t parentId, const char* name, int32_t* id)
{
    return Locked([&](State& s) -> int16_t {
        if (s.reserveStatus != 0)
            return s.reserveStatus;
        if (!name || !id)
            return -1;
        int32_t newId = s.nextNameId++;
        s.names.push_back({parentId, name, newId, false});
        *id = newId;
        return 0;
    });
}

// Searches in reservation order and answers the first entry that is not freed; with duplicates,
// that is the oldest.
int16_t FicSDSGetNameId(int32_t parentId, const char* name, int32_t* id)
{
    return Locked([&](State& s) -> int16_t {
        const std::string text = NameOf(name);
        for (const auto& n : s.names) {
            if (!n.freed && n.parent == parentId && n.name == text) {
                if (id)
                    *id = n.id;
                return 0;
            }
        }
        return -1;
    });
}

// There are two modes. With a name, the entry must match both parent and name. With a null or
// empty name, parentOrId is taken as the entry's own id. The entry with id 1 is never freed. Freed
// entries stay in the list, marked, so their ids are not handed out again.
int16_t FicSDSFreeName(int32_t parentOrId, const char* name)
{
    return Locked([&](State& s) -> int16_t {
        const std::string text = NameOf(name);
        for (auto& n : s.names) {
            if (n.freed || n.id == 1)
                continue;
            const bool match = text.empty() ? n.id == parentOrId : (n.parent == parentOrId && n.name == text);
            if (match) {
                n.freed = true;
                return 0;
            }
        }
        return -1;
    });
}

// The listener setters of the messaging server, one a field: each records
// the field's name and the value on a live listener.
#define KG_DAE_LISTENER_FIELDS(X)                                                                                      \
    X(Name) X(Type) X(SubType) X(Goal) X(CriticalFlag) X(LatestFlag) X(TaskVal) X(Task) X(Protocol) X(Manufacturer)
// Stringifying the field (#field) yields exactly the keys that FicSDSDispatchToken looks up
// ("Name", "Type", "Task", "TaskVal").
#define KG_DAE_LISTENER_SETTER(field)                                                                                  \
    int16_t FicSDSSetListener##field(FicObjectRef listener, intptr_t value)                                            \
    {                                                                                                                  \
        return RecordListenerCall(listener, #field, value);                                                            \
    }
// Expands to ten setters, from FicSDSSetListenerName to FicSDSSetListenerManufacturer.
KG_DAE_LISTENER_FIELDS(KG_DAE_LISTENER_SETTER)
#undef KG_DAE_LISTENER_SETTER
#undef KG_DAE_LISTENER_FIELDS

FicSDSToken* FicSDSGetTokenAndTaskVal(FicObjectRef object, FicSDSToken** token, intptr_t* taskValue, int32_t* extra)
{
    // Takes the oldest entry of the object's inbox. The token is a heap copy tracked in tokensOut,
    // so FicSDSDoneWithToken can tell it apart from a foreign pointer. *token is cleared first, so
    // a caller holding an empty inbox sees null. extra is always 0.
    return Locked([&](State& s) -> FicSDSToken* {
        if (token)
            *token = nullptr;
        if (!IsLive(s, object) || object->inbox.empty())
            return nullptr;
        auto [value, task] = object->inbox.front();
        object->inbox.pop_front();
        auto* out = new FicSDSToken(value);
        s.tokensOut.insert(out);
        if (token)
            *token = out;
        if (taskValue)
            *taskValue = task;
        if (extra)
            *extra = 0;
        return out;
    });
}

int16_t FicSDSDispatchToken(const FicSDSToken* token)
{
    // The null check comes before the lock; every non-null token is then recorded in dispatched,
    // whether or not it is routed.
    if (!token)
        return -1;
    auto& s = GetState();
    Lock lock(s.mutex);
    s.dispatched.push_back(*token);
    // The host owns the control values: a request to set one ('SETV'
    // 'CAVL') is handed to the control's owner, the object of the
    // current-value listener of that name, which commits it at its next
    // idle, as the host does after recording the change.
    if (token->Code() == kg::FourCC("SETV") && token->Type() == kg::FourCC("CAVL")) {
        // Replays the listener calls in order, leaving the latest value of each field for each
        // listener.
        std::map<FicObjectRef, std::map<std::string, intptr_t>> listeners;
        for (const auto& call : s.listenerCalls)
            listeners[call.listener][call.what] = call.value;
        for (const auto& [listener, fields] : listeners) {
            const auto name = fields.find("Name");
            const auto type = fields.find("Type");
            const auto task = fields.find("Task");
            const auto taskValue = fields.find("TaskVal");
            if (name == fields.end() || type == fields.end() || task == fields.end() || taskValue == fields.end())
                continue;
            // The token's receiver must equal the listener's Name value, and its Type must be
            // 'CURV'.
            if (name->second != token->Receiver() || type->second != intptr_t(kg::FourCC("CURV")))
                continue;
            // The Task field carries the owning object's pointer, converted from the recorded
            // integer.
            auto* owner = reinterpret_cast<FicObjectRef>(task->second);
            if (IsLive(s, owner) && IsLive(s, listener))
                owner->inbox.emplace_back(*token, taskValue->second);
            // Only the first listener that matches, in the map's pointer order, is considered,
            // even when its owner is no longer live.
            break;
        }
    }
    // Answers 0 for every non-null token, routed or not.
    return 0;
}

int16_t FicSDSDoneWithToken(FicSDSToken* token)
{
    return Locked([&](State& s) -> int16_t {
        // Only a token handed out and not yet released is deleted; releasing it a second time
        // answers -1.
        if (!token || s.tokensOut.erase(token) == 0)
            return -1;
        delete token;
        return 0;
    });
}

void FicPersonalityDoIdle()
{
    Locked([&](State& s) { ++s.idleCalls; });
}

// Neither of these preparation calls is recorded; both always answer 0.
int16_t FicPrepareForConnectionsStatus(int32_t)
{
    return 0;
}
int16_t FicPrepareForConnections(int32_t, int32_t)
{
    return 0;
}
// The first argument is ignored by all four talker and listener calls; each is recorded under its
// own name by pin.
int16_t FicReactivateTalker(intptr_t, intptr_t pin)
{
    return RecordConnectionCall("ReactivateTalker", pin);
}
int16_t FicDeactivateTalker(intptr_t, intptr_t pin)
{
    return RecordConnectionCall("DeactivateTalker", pin);
}
int16_t FicReactivateListener(intptr_t, intptr_t pin)
{
    return RecordConnectionCall("ReactivateListener", pin);
}
int16_t FicDeactivateListener(intptr_t, intptr_t pin)
{
    return RecordConnectionCall("DeactivateListener", pin);
}

// Writes three 32-bit codes (12 bytes, in the order manufacturer, product, plug-in) to spec, which
// must have room for them. A null spec answers -50.
int16_t FicCreatePlugInSpec(uint32_t manufacturer, uint32_t product, uint32_t plugIn, void* spec)
{
    if (!spec)
        return -50;
    const uint32_t codes[3] = {manufacturer, product, plugIn};
    std::memcpy(spec, codes, sizeof codes);
    return 0;
}

// Every node tried is recorded, including failures; only nodes from 1 to midiHighestNode succeed.
// The client ref 0x1000 + node (node 3 gives 0x1003) is written as a 32-bit value to the address
// carried in reference. When midiLeavesNoClient is set, nothing is written, yet the call still
// answers 0.
int16_t FicRegisterDirectMIDIClient(int32_t node, void*, intptr_t reference, intptr_t)
{
    return Locked([&](State& s) -> int16_t {
        s.midiNodesTried.push_back(node);
        if (node < 1 || node > s.midiHighestNode)
            return -1;
        if (reference && !s.midiLeavesNoClient) {
            const int32_t clientRef = 0x1000 + node;
            std::memcpy(reinterpret_cast<void*>(reference), &clientRef, sizeof clientRef);
        }
        return 0;
    });
}

// No state is consulted or changed.
int16_t FicUnRegisterDirectMIDIClient(int32_t node)
{
    return node >= 1 ? 0 : -1;
}
