// Stand-in of the host toolbox layer: relocatable blocks, resource files over
// the in-memory resource store, Pascal-string conversion and tick clocks.
#include "HostState.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

using kg::hostlibs::detail::GetState;
using kg::hostlibs::detail::HandleBlock;
using kg::hostlibs::detail::Locked;
using kg::hostlibs::detail::Resource;
using kg::hostlibs::detail::State;
using Lock = std::lock_guard<std::mutex>;

namespace digiext {

namespace {

// A handle is the address of the block's master field, and converting it back to the block relies
// on that field sitting at the start of HandleBlock. Only addresses in the state's handle set are
// accepted.
HandleBlock* BlockOf(kg::hostlibs::detail::State& s, Handle handle)
{
    if (!handle)
        return nullptr;
    auto* block = reinterpret_cast<HandleBlock*>(handle);
    return s.handles.count(block) ? block : nullptr;
}

// failHandleAfter counts down in the same way as failObjectAfter. Size + 1 zeroed bytes are
// allocated, so even an empty block has a master pointer and its contents are followed by a zero
// byte. Data is copied only when it is given, so NewHandle's blocks start zeroed.
Handle NewBlockLocked(kg::hostlibs::detail::State& s, const void* data, int32_t size)
{
    if (size < 0)
        return nullptr;
    if (s.failHandleAfter == 0)
        return nullptr;
    if (s.failHandleAfter > 0)
        --s.failHandleAfter;
    auto* block = new (std::nothrow) HandleBlock;
    if (!block)
        return nullptr;
    block->master = new (std::nothrow) char[size_t(size) + 1]();
    if (!block->master) {
        delete block;
        return nullptr;
    }
    if (data && size > 0)
        std::memcpy(block->master, data, size_t(size));
    block->size = size;
    s.handles.insert(block);
    return &block->master;
}

// Expects a block already found in the set; it removes the block and frees both its master and the
// block itself.
void FreeBlockLocked(kg::hostlibs::detail::State& s, HandleBlock* block)
{
    s.handles.erase(block);
    delete[] block->master;
    delete block;
}

// A Pascal string is a length byte followed by that many bytes, with no terminator. Null gives the
// empty string.
std::string PascalText(const uint8_t* p)
{
    return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : std::string();
}

// Resources of the open files, the current file first.
std::vector<const Resource*> OpenResourcesLocked(kg::hostlibs::detail::State& s, uint32_t type)
{
    std::vector<int16_t> order;
    if (s.openFiles.count(s.currentRes))
        order.push_back(s.currentRes);
    for (const auto& f : s.openFiles)
        if (f.first != s.currentRes)
            order.push_back(f.first);
    std::vector<const Resource*> out;
    for (int16_t ref : order) {
        const std::string& path = s.openFiles[ref];
        for (const std::string& key : {path, path + ".rsr"}) {
            auto it = s.store.find(key);
            if (it == s.store.end())
                continue;
            for (const auto& r : it->second)
                if (r.type == type)
                    out.push_back(&r);
        }
    }
    return out;
}

// Each call makes a new block holding a copy of the resource data, marked as a resource with its
// type, id and name for GetResourceInfo and ReleaseResource. Two gets therefore give two handles,
// and each must be released.
Handle ResourceHandleLocked(kg::hostlibs::detail::State& s, const Resource& r)
{
    Handle h = NewBlockLocked(s, r.data.data(), int32_t(r.data.size()));
    if (h) {
        auto* block = reinterpret_cast<HandleBlock*>(h);
        block->resource = true;
        block->resType = r.type;
        block->resId = r.id;
        block->resName = r.name;
    }
    return h;
}

} // namespace

// A negative size gives null; otherwise the block is zeroed.
Handle NewHandle(int32_t size)
{
    return Locked([&](State& s) { return NewBlockLocked(s, nullptr, size); });
}

void DisposeHandle(Handle handle)
{
    Locked([&](State& s) {
        if (HandleBlock* block = BlockOf(s, handle))
            FreeBlockLocked(s, block);
    });
}

// Answers the master pointer and raises the block's lock count; an unknown handle answers null.
char* LockHandle(Handle handle)
{
    return Locked([&](State& s) -> char* {
        HandleBlock* block = BlockOf(s, handle);
        if (!block)
            return nullptr;
        ++block->locks;
        return block->master;
    });
}

// The lock count never drops below zero.
void UnlockHandle(Handle handle)
{
    Locked([&](State& s) {
        if (HandleBlock* block = BlockOf(s, handle); block && block->locks > 0)
            --block->locks;
    });
}

// An unknown handle answers 0, the same as an empty block.
int32_t GetHandleSize(Handle handle)
{
    return Locked([&](State& s) {
        HandleBlock* block = BlockOf(s, handle);
        return block ? block->size : 0;
    });
}

void PrepareHandle(Handle)
{
}

int16_t CurrentResFile()
{
    return Locked([&](State& s) { return s.currentRes; });
}

// Ref 1 is always accepted; any other ref must be open. An unknown ref leaves the current file
// unchanged without an error.
void UseResFile(int16_t refNum)
{
    Locked([&](State& s) {
        if (refNum == 1 || s.openFiles.count(refNum))
            s.currentRes = refNum;
    });
}

// Fails with -1 on a null spec, an empty name, a scripted failure or a counter that has reached
// 32000. Refs ascend and are not reused. Opening a file does not make it current.
int16_t OpenResFile(const FileSpec* spec)
{
    return Locked([&](State& s) -> int16_t {
        if (!spec || spec->name[0] == 0 || s.resOpenFails || s.nextRef >= 32000)
            return -1;
        const int16_t ref = s.nextRef++;
        s.openFiles[ref] = PascalText(spec->name);
        s.lastOpened = s.openFiles[ref];
        ++s.resOpens;
        return ref;
    });
}

// An unknown ref is ignored and not counted. Closing the current file makes ref 1 current.
void CloseResFile(int16_t refNum)
{
    Locked([&](State& s) {
        if (s.openFiles.erase(refNum) == 0)
            return;
        ++s.resCloses;
        if (s.currentRes == refNum)
            s.currentRes = 1;
    });
}

// The path is recorded even when the store holds nothing under it. The swap callback runs after
// the lock is released, so it may call back into this layer. It receives a null handle and the
// stored bytes, and changes them in place.
int16_t RegisterResourceFile(const char* path, ResourceSwapProc swap)
{
    if (!path)
        return -43;
    std::vector<Resource*> resources;
    {
        auto& s = GetState();
        Lock lock(s.mutex);
        s.registered.push_back(path);
        auto it = s.store.find(path);
        if (it != s.store.end())
            for (auto& r : it->second)
                resources.push_back(&r);
    }
    if (swap)
        for (Resource* r : resources)
            swap(nullptr, r->type, r->id, r->data.data());
    return 0;
}

// Removes only the first registration of the path, so a path registered twice needs two releases.
// An unknown or null path answers -43.
int16_t ReleaseResourceFile(const char* path)
{
    return Locked([&](State& s) -> int16_t {
        if (!path)
            return -43;
        for (auto it = s.registered.begin(); it != s.registered.end(); ++it) {
            if (*it == path) {
                s.registered.erase(it);
                return 0;
            }
        }
        return -43;
    });
}

// Copies the length byte and that many bytes, zeroing the rest of the name. A null argument or an
// empty name answers -37.
int16_t MakeFileSpec(int16_t volume, int32_t directory, const uint8_t* pascalName, FileSpec* spec)
{
    if (!pascalName || pascalName[0] == 0 || !spec)
        return -37;
    spec->volume = volume;
    spec->directory = directory;
    std::memset(spec->name, 0, sizeof spec->name);
    std::memcpy(spec->name, pascalName, size_t(pascalName[0]) + 1);
    return 0;
}

// Answers the first resource in search order whose name matches exactly.
Handle GetNamedResource(uint32_t type, const uint8_t* pascalName)
{
    return Locked([&](State& s) -> Handle {
        const std::string name = PascalText(pascalName);
        for (const Resource* r : OpenResourcesLocked(s, type))
            if (r->name == name)
                return ResourceHandleLocked(s, *r);
        return nullptr;
    });
}

// The index is 1-based and runs across all open files in search order: with three matches, index 2
// answers the second. An index outside that range answers null.
Handle GetIndexedResource(uint32_t type, int16_t index)
{
    return Locked([&](State& s) -> Handle {
        auto all = OpenResourcesLocked(s, type);
        if (index < 1 || size_t(index) > all.size())
            return nullptr;
        return ResourceHandleLocked(s, *all[size_t(index) - 1]);
    });
}

// The count is cut to int16_t.
int16_t CountResources(uint32_t type)
{
    return Locked([&](State& s) { return int16_t(OpenResourcesLocked(s, type).size()); });
}

// An unknown handle leaves every output untouched. The name is cut to 255 bytes so that its length
// fits the length byte.
void GetResourceInfo(Handle resource, int16_t* id, uint32_t* type, uint8_t* pascalName)
{
    Locked([&](State& s) {
        HandleBlock* block = BlockOf(s, resource);
        if (!block)
            return;
        if (id)
            *id = block->resId;
        if (type)
            *type = block->resType;
        if (pascalName) {
            const size_t n = std::min<size_t>(block->resName.size(), 255);
            pascalName[0] = uint8_t(n);
            std::memcpy(pascalName + 1, block->resName.data(), n);
        }
    });
}

// Frees only blocks still marked as resources. Plain and detached handles are ignored here and
// must go through DisposeHandle.
void ReleaseResource(Handle resource)
{
    Locked([&](State& s) {
        if (HandleBlock* block = BlockOf(s, resource); block && block->resource)
            FreeBlockLocked(s, block);
    });
}

// After detaching, ReleaseResource ignores the block, and the caller frees it with DisposeHandle.
void DetachResource(Handle resource)
{
    Locked([&](State& s) {
        if (HandleBlock* block = BlockOf(s, resource))
            block->resource = false;
    });
}

namespace {
// Written under the lock by GetResource and Get1Resource, but read by ResError without it.
int16_t lastResError = 0;

// In current-only mode, a match counts only if its address is one of the current file's stored
// entries. An equal resource stored under another file does not count, and nothing matches when
// the current ref is not open.
Handle FindResourceLocked(kg::hostlibs::detail::State& s, uint32_t type, int16_t id, bool currentOnly)
{
    for (const Resource* r : OpenResourcesLocked(s, type)) {
        if (r->id != id)
            continue;
        if (currentOnly) {
            bool inCurrent = false;
            auto open = s.openFiles.find(s.currentRes);
            if (open != s.openFiles.end())
                for (const std::string& key : {open->second, open->second + ".rsr"}) {
                    auto it = s.store.find(key);
                    if (it != s.store.end())
                        for (const auto& candidate : it->second)
                            inCurrent = inCurrent || &candidate == r;
                }
            if (!inCurrent)
                continue;
        }
        return ResourceHandleLocked(s, *r);
    }
    return nullptr;
}
} // namespace

// Sets the value ResError reports: 0 when found, -192 when not.
Handle GetResource(uint32_t type, int16_t id)
{
    return Locked([&](State& s) {
        Handle h = FindResourceLocked(s, type, id, false);
        lastResError = h ? 0 : -192;
        return h;
    });
}

Handle Get1Resource(uint32_t type, int16_t id)
{
    return Locked([&](State& s) {
        Handle h = FindResourceLocked(s, type, id, true);
        lastResError = h ? 0 : -192;
        return h;
    });
}

// Counts only the current file's two store keys, and answers 0 when the current ref is not open
// (ref 1, for example).
int16_t Count1Resources(uint32_t type)
{
    return Locked([&](State& s) -> int16_t {
        auto open = s.openFiles.find(s.currentRes);
        if (open == s.openFiles.end())
            return 0;
        int16_t count = 0;
        for (const std::string& key : {open->second, open->second + ".rsr"}) {
            auto it = s.store.find(key);
            if (it != s.store.end())
                for (const auto& r : it->second)
                    count = int16_t(count + (r.type == type ? 1 : 0));
        }
        return count;
    });
}

int16_t ResError()
{
    return lastResError;
}

// The 'STR#' block is read as a 2-byte little-endian count followed by length-prefixed strings.
// For bytes 02 00 03 'a' 'b' 'c' 01 'x' and index 2, the walk skips "abc" at offset 2 and copies
// "x" from offset 6. A string that would run past the block stops the walk and leaves out empty.
// out needs room for 256 bytes.
void GetIndString(uint8_t* out, int16_t listId, int16_t index)
{
    if (out == nullptr)
        return;
    out[0] = 0;
    Handle list = GetResource(0x53545223 /* 'STR#' */, listId);
    if (list == nullptr)
        return;
    const int32_t size = GetHandleSize(list);
    const auto* p = reinterpret_cast<const uint8_t*>(*list);
    if (size >= 2 && index >= 1) {
        const int count = p[0] | (p[1] << 8);
        int32_t at = 2;
        for (int i = 1; i <= count && at < size; ++i) {
            const int length = p[at];
            if (at + 1 + length > size)
                break;
            if (i == index) {
                out[0] = uint8_t(length);
                std::memcpy(out + 1, p + at + 1, size_t(length));
                break;
            }
            at += 1 + length;
        }
    }
    // The copy made by GetResource is freed here.
    ReleaseResource(list);
}

// Allocates size + 1 zeroed bytes; a negative size gives null.
void* NewPtr(int32_t size)
{
    if (size < 0)
        return nullptr;
    return new (std::nothrow) char[size_t(size) + 1]();
}

void DisposePtr(void* block)
{
    delete[] static_cast<char*>(block);
}

void DebugStr(const uint8_t* shortText)
{
    DebuggerText(shortText ? PascalText(shortText).c_str() : "");
}

// The path is cut to 255 bytes and becomes the whole name, with volume and directory 0: "abc"
// gives the bytes 03 'a' 'b' 'c'.
int16_t MakeFileSpecFromPath(const char* path, FileSpec* spec)
{
    if (path == nullptr || *path == 0 || spec == nullptr)
        return -37;
    uint8_t name[256] = {};
    const size_t n = strnlen(path, 255);
    name[0] = uint8_t(n);
    std::memcpy(name + 1, path, n);
    return MakeFileSpec(0, 0, name, spec);
}

// Works in place, shifting the bytes up by one. At most 255 bytes are counted, and the result is
// not NUL-terminated.
void CToPascal(char* text)
{
    if (!text)
        return;
    const size_t n = strnlen(text, 255);
    std::memmove(text + 1, text, n);
    text[0] = char(uint8_t(n));
}

// Shifts the bytes down and writes the terminator at text[n], so the buffer must hold n + 1 bytes.
void PascalToC(uint8_t* text)
{
    if (!text)
        return;
    const size_t n = text[0];
    std::memmove(text, text + 1, n);
    text[n] = 0;
}

// -42 gives the bytes 03 '-' '4' '2'. Sixteen bytes hold any int32_t in decimal.
void NumberToString(int32_t value, uint8_t* pascalText)
{
    if (!pascalText)
        return;
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, "%d", int(value));
    pascalText[0] = uint8_t(n);
    std::memcpy(pascalText + 1, buffer, size_t(n));
}

// In manual mode, answers the stored ticks. Otherwise ticks run at 60 per second from the steady
// clock (1500 ms gives 90), cut to 32 bits. Reads the atomics without the lock.
uint32_t TickCount()
{
    auto& s = GetState();
    if (s.manualTicks.load())
        return s.ticks.load();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() * 60 / 1000);
}

// In manual mode, each call advances the counter by one and answers the new value, so successive
// calls strictly increase. Otherwise answers steady-clock microseconds.
uint64_t TickCount64()
{
    auto& s = GetState();
    if (s.manualTicks.load())
        return s.ticks64.fetch_add(1) + 1;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

void HostEvent(int32_t, void*)
{
    Locked([&](State& s) { ++s.hostEvents; });
}

int16_t PendingErrorA()
{
    return Locked([&](State& s) { return s.pendingA; });
}

int16_t PendingErrorB()
{
    return Locked([&](State& s) { return s.pendingB; });
}

void DebuggerText(const char* text)
{
    Locked([&](State& s) { s.debuggerTexts.push_back(text ? text : ""); });
}

// The failure flag is checked under its own lock, which is released before NewHandle runs. A host
// object is an empty handle.
void* NewHostObject()
{
    auto& s = GetState();
    {
        Lock lock(s.mutex);
        if (s.hostObjectsFail)
            return nullptr;
    }
    return NewHandle(0);
}

void AttachHostObject(void*)
{
}
void DetachHostObject(void*)
{
}

// Disposed as a handle, so an unknown object is ignored.
void DisposeHostObject(void* object)
{
    DisposeHandle(static_cast<Handle>(object));
}

void SaveHostState(int32_t* a, int32_t* b)
{
    Locked([&](State& s) {
        if (a)
            *a = s.hostStateA;
        if (b)
            *b = s.hostStateB;
    });
}

void RestoreHostState(int32_t a, int32_t b)
{
    Locked([&](State& s) {
        s.hostStateA = a;
        s.hostStateB = b;
    });
}

// Only value A changes; B is untouched. Switching back sets A to 0 whatever the argument.
bool SwitchHostState(int32_t value)
{
    return Locked([&](State& s) -> bool {
        if (s.switchFails)
            return false;
        s.hostStateA = value;
        return true;
    });
}

void SwitchHostStateBack(int32_t)
{
    Locked([&](State& s) { s.hostStateA = 0; });
}

// Answers the pointer kept in the state, without taking the lock.
void* HostRecordBlock()
{
    return GetState().hostRecord;
}

} // namespace digiext
