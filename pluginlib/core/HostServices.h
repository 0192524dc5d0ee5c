#pragma once
#include <cstddef>
#include <cstdint>

#include "HostRecords.h"

/** The few host-library services that the group, the types and the processes
 *  call, gathered in one place so that the rest of the core does not depend on
 *  how the host libraries are bound. All are [main thread]. */
namespace hostsvc {

/** Host feature probe; 0 when the host answered (answer written through out). */
int32_t Gestalt(uint32_t selector, int32_t* out);

/** A relocatable host memory block (null when none could be made). */
HostHandle NewHandle(size_t size);
/** Disposes of a block made by NewHandle. */
void DisposeHandle(HostHandle handle);
/** The handle operation the host wants before a request block is locked. */
void PrepareHandle(HostHandle handle);

/** Host tick count in sixtieths of a second. */
uint32_t TickCount();

/** Lets the host process events while the library holds no host lock. */
void HostEventCall(int32_t flags, void* record16);

} // namespace hostsvc

/** Host request block: a host memory block filled with a record and sent to the
 *  host callback procedure. */
class HostRequestBlock {
public:
    /** Makes a block of `size` bytes; `prepare` runs the host's pre-lock step. */
    HostRequestBlock(size_t size, bool prepare);
    /** Disposes of the block. */
    ~HostRequestBlock();
    HostRequestBlock(const HostRequestBlock&) = delete;
    HostRequestBlock& operator=(const HostRequestBlock&) = delete;

    /** True when the host made the block. */
    bool Valid() const { return handle != nullptr; }
    /** Copies `size` bytes of `record` into the block. */
    void Fill(const void* record, size_t size);
    /** Calls the stored host callback with (request, null, block) and widens its answer. */
    int32_t Send(int16_t request);
    /** The same with a given procedure. */
    int32_t Send(HostCallbackProc proc, int16_t request);

private:
    HostHandle handle = nullptr;
    size_t size = 0;
};

/** Request record 10 / 17: two result pointers, the host context, then for
 *  request 17 four 16-bit words (last argument first). Pointer-sized words. */
struct HostRequestRecord10Or17 {
    int32_t* out1;
    int32_t* out2;
    void* context;
    int16_t words[4];
    static constexpr size_t kShortSize = 3 * sizeof(void*);
    static constexpr size_t kSize = 3 * sizeof(void*) + 4 * sizeof(int16_t);
};

/** Wrappers of host requests 13, 15, 19 and 20: -7175 without a procedure,
 *  -7176 without a block, else the host's answer. */
int32_t CallHostProc13(HostCallbackProc proc, int32_t a, int32_t b, int32_t c);
int32_t CallHostProc15(HostCallbackProc proc, int32_t a, int32_t b);
int32_t CallHostProc19(HostCallbackProc proc, int32_t a, int32_t b, int32_t c);
int32_t CallHostProc20(HostCallbackProc proc, int32_t a, int32_t b);
