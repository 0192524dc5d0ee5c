/*
 * Wraps the host-library calls behind the hostsvc functions and builds host requests on them. A
 * HostRequestBlock allocates a host memory block, prepared only when asked. Fill locks the block
 * and copies a record in, and Send passes (request, null, block) to a host callback and then
 * unlocks it, so Fill must come before Send. The destructor disposes of the block, and the
 * CallHostProc wrappers pack their arguments into 32-bit words and run that sequence.
 */
#include "HostServices.h"

#include <cstring>

#include "CProcessGroupInterface.h"
#include "hostlibs/Dae.h"
#include "hostlibs/DigiExt.h"

namespace hostsvc {

int32_t Gestalt(uint32_t selector, int32_t* out)
{
    // The answer is seeded from *out, so out must point to readable storage; the host's
    // pointer-sized answer is then narrowed to 32 bits.
    intptr_t answer = *out;
    const int16_t status = FicGestalt(selector, &answer);
    *out = static_cast<int32_t>(answer);
    return status;
}

HostHandle NewHandle(size_t size)
{
    return digiext::NewHandle(static_cast<int32_t>(size));
}

void DisposeHandle(HostHandle handle)
{
    digiext::DisposeHandle(handle);
}

void PrepareHandle(HostHandle handle)
{
    digiext::PrepareHandle(handle);
}

uint32_t TickCount()
{
    return digiext::TickCount();
}

void HostEventCall(int32_t flags, void* record16)
{
    digiext::HostEvent(flags, record16);
}

} // namespace hostsvc

HostRequestBlock::HostRequestBlock(size_t blockSize, bool prepare)
    : handle(hostsvc::NewHandle(blockSize)), size(blockSize)
{
    if (handle != nullptr && prepare)
        hostsvc::PrepareHandle(handle);
}

HostRequestBlock::~HostRequestBlock()
{
    hostsvc::DisposeHandle(handle);
}

void HostRequestBlock::Fill(const void* record, size_t recordSize)
{
    char* data = digiext::LockHandle(handle);
    // Copies at most the block's size: a 12-byte record sent into an 8-byte block copies only 8
    // bytes.
    std::memcpy(data, record, recordSize < size ? recordSize : size);
}

int32_t HostRequestBlock::Send(int16_t request)
{
    return Send(CProcessGroupInterface::GetHostCallback(), request);
}

int32_t HostRequestBlock::Send(HostCallbackProc proc, int16_t request)
{
    const int16_t answer = proc(request, nullptr, handle);
    // Releases the lock that Fill took, once the host has answered.
    digiext::UnlockHandle(handle);
    return answer;
}

namespace {

template <size_t N>
int32_t CallHostProc(HostCallbackProc proc, int16_t request, const int32_t (&words)[N], bool prepare)
{
    if (proc == nullptr)
        return -7175;
    // The block holds N four-byte words, so requests 19 and 20 send 16 bytes with zero padding
    // words.
    HostRequestBlock block(sizeof words, prepare);
    if (!block.Valid())
        return -7176;
    block.Fill(words, sizeof words);
    return block.Send(proc, request);
}

} // namespace

int32_t CallHostProc13(HostCallbackProc proc, int32_t a, int32_t b, int32_t c)
{
    const int32_t words[3] = {a, b, c};
    return CallHostProc(proc, 13, words, false);
}

int32_t CallHostProc15(HostCallbackProc proc, int32_t a, int32_t b)
{
    const int32_t words[2] = {a, b};
    return CallHostProc(proc, 15, words, true);
}

int32_t CallHostProc19(HostCallbackProc proc, int32_t a, int32_t b, int32_t c)
{
    const int32_t words[4] = {a, b, c, 0};
    return CallHostProc(proc, 19, words, false);
}

int32_t CallHostProc20(HostCallbackProc proc, int32_t a, int32_t b)
{
    const int32_t words[4] = {a, b, 0, 0};
    return CallHostProc(proc, 20, words, false);
}
