// The simulated DSP-card layer and the handle-addressed driver entry points.
#include "hostlibs/SimCards.h"

#include "hostlibs/HostScript.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>

using namespace kg::hostlibs;
using namespace kg::hostlibs::simrec;

namespace {

// Per-DSP simulation state. busy makes driver sends, receives and host commands fail and makes
// status read as not ready. control and portControl hold bits set through the chip registers and
// the byte port. commands, received and replies list the commands taken, the 24-bit words
// received, and the words queued to send back.
struct SimDsp {
    DsiRef card = 0;
    DsiRef port = 0;
    DsiRef registers[5] = {};
    bool busy = false;
    int busyReads = 0; // status reads that still show a busy port
    uint32_t control = 0;
    uint32_t commandVector = 0;
    uint8_t portControl = 0;
    uint8_t portCommand = 0;
    uint32_t pendingWord = 0;
    std::deque<int32_t> replies;
    std::vector<int32_t> commands;
    std::vector<int32_t> received;
};

struct Register {
    DsiRef dsp = 0;
    int32_t number = 0; // 0..4 chip registers, -1 byte port, -2 sync register
};

// Everything the simulated cards own, guarded by one recursive mutex because entries such as
// CreateShell and SimCards::Enable hold it while calling others that lock it again. nextRef hands
// out references for records, blocks and registers alike, so each reference names at most one of
// them. It keeps running across Clear, so references from before never match new records.
struct Layer {
    std::recursive_mutex mutex;
    bool enabled = false;
    DsiRef nextRef = 0x100;
    std::map<DsiRef, std::vector<uint8_t>> records; // cards, DSPs, shells
    std::map<DsiRef, std::vector<uint8_t>> blocks; // DsiNewBlock
    std::map<DsiRef, SimDsp> dsps;
    std::map<DsiRef, Register> registers;
    std::vector<DsiRef> cards;
    std::vector<DsiRef> shells;
    std::vector<SimTraffic> traffic;
    std::map<std::string, int16_t> callStatus;
    std::map<std::pair<uint32_t, int16_t>, std::vector<uint8_t>> resources;
};

Layer& L()
{
    static Layer layer;
    return layer;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// Reads four bytes at offset in the machine's own byte order; memcpy avoids misaligned access, and
// offset plus 4 must stay within the record.
uint32_t Word(const std::vector<uint8_t>& r, int offset)
{
    uint32_t v = 0;
    std::memcpy(&v, r.data() + offset, 4);
    return v;
}

void SetWord(std::vector<uint8_t>& r, int offset, uint32_t v)
{
    std::memcpy(r.data() + offset, &v, 4);
}

/** A record of `size` zero bytes under a new reference. [lock held] */
DsiRef NewRecord(Layer& l, size_t size)
{
    const DsiRef ref = l.nextRef++;
    l.records[ref].assign(size, 0);
    return ref;
}

// Looks in the fixed records first, then in the blocks from DsiNewBlock, so callers treat both
// alike; null for a reference naming neither, such as a register.
std::vector<uint8_t>* Rec(DsiRef ref)
{
    auto& l = L();
    if (auto it = l.records.find(ref); it != l.records.end())
        return &it->second;
    if (auto it = l.blocks.find(ref); it != l.blocks.end())
        return &it->second;
    return nullptr;
}

SimDsp* Dsp(DsiRef ref)
{
    auto& l = L();
    auto it = l.dsps.find(ref);
    return it == l.dsps.end() ? nullptr : &it->second;
}

// Every status read moves the host's clock on, so waits that count ticks
// end even when a test holds the clock by hand.
void Tick()
{
    HostScript::AdvanceTicks(1);
}

// A port that stays busy is polled a million times; the record keeps the
// first reads only (every write and driver call is kept).
constexpr size_t kMaxTraffic = 100000;

void Log(const char* what, DsiRef target, int32_t reg, std::vector<int64_t> values)
{
    // The cap counts every entry, so calls logged earlier also use up room for reads.
    const bool poll = std::strcmp(what, "read") == 0 || std::strcmp(what, "sync") == 0;
    if (!poll || L().traffic.size() < kMaxTraffic)
        L().traffic.push_back({what, target, reg, std::move(values)});
}

int16_t Call(const char* name, DsiRef dsp, std::vector<int64_t> args)
{
    auto& l = L();
    // Every driver call is logged first, even when it fails. A nonzero status set with
    // SetCallStatus wins; otherwise only a known DSP succeeds. A 0 result therefore means Dsp(dsp)
    // is not null, which callers rely on when they dereference it.
    Log(name, dsp, 0, std::move(args));
    if (auto it = l.callStatus.find(name); it != l.callStatus.end() && it->second != 0)
        return it->second;
    return Dsp(dsp) ? 0 : -1;
}

int32_t Lo24(int32_t w)
{
    // Keeps the low 24 bits: 0x12345678 becomes 0x345678.
    return w & 0xFFFFFF;
}

int32_t CardType(DsiRef dsp)
{
    // Follows the DSP record's card reference to the card record; -1 when either is absent.
    auto* d = Rec(dsp);
    auto* c = d ? Rec(Word(*d, kDspCard)) : nullptr;
    return c ? int32_t(Word(*c, kCardType)) : -1;
}

int32_t DspIndex(DsiRef dsp)
{
    auto* d = Rec(dsp);
    return d ? int32_t(Word(*d, kDspIndex)) : -1;
}

// ---- late-bound entries of "DSI.dll" over the simulated cards ----

template <int Offset>
int16_t GetField(intptr_t dsp, intptr_t out)
{
    // Reads the 32-bit field at Offset of the DSP record into out. Only real DSP references count,
    // so a card or block reference gives -1 even though Rec would find it.
    Lock lock(L().mutex);
    auto* d = Dsp(DsiRef(dsp)) ? Rec(DsiRef(dsp)) : nullptr;
    Log("DsiGetField", DsiRef(dsp), Offset, {});
    if (!d)
        return -1;
    *reinterpret_cast<int32_t*>(out) = int32_t(Word(*d, Offset));
    return 0;
}

int16_t SetClientVal(intptr_t dsp, intptr_t value)
{
    Lock lock(L().mutex);
    auto* d = Dsp(DsiRef(dsp)) ? Rec(DsiRef(dsp)) : nullptr;
    Log("DsiSetDSPClientVal", DsiRef(dsp), 0, {value});
    if (!d)
        return -1;
    SetWord(*d, kDspClientVal, uint32_t(value));
    return 0;
}

int16_t InfoRecord(intptr_t dsp, intptr_t out)
{
    Lock lock(L().mutex);
    auto* d = Dsp(DsiRef(dsp)) ? Rec(DsiRef(dsp)) : nullptr;
    Log("DsiGetDSPInfoRecord", DsiRef(dsp), 0, {});
    if (!d)
        return -1;
    // Copies kInfoSize bytes from the info area, which AddDsp fills with register and port
    // references and SetInfoWord can change.
    std::memcpy(reinterpret_cast<void*>(out), d->data() + kDspInfo, kInfoSize);
    return 0;
}

/** Logs the call `name` and, on a DSP that exists, writes `value` to `out`
 *  as a `T`. */
template <class T>
int16_t Answer(const char* name, intptr_t dsp, intptr_t out, T value)
{
    // Callers hold the lock; an unknown DSP is still logged but leaves out untouched.
    Log(name, DsiRef(dsp), 0, {});
    if (!Dsp(DsiRef(dsp)))
        return -1;
    *reinterpret_cast<T*>(out) = value;
    return 0;
}

int16_t CardTypeOf(intptr_t dsp, intptr_t out)
{
    Lock lock(L().mutex);
    return Answer<int32_t>("DsiGetCardTypeFromDSP", dsp, out, CardType(DsiRef(dsp)));
}

int16_t Flag(const char* name, intptr_t dsp, intptr_t out, bool value)
{
    return Answer<uint8_t>(name, dsp, out, value ? 1 : 0);
}

int16_t Is321(intptr_t dsp, intptr_t out)
{
    Lock lock(L().mutex);
    auto* d = Rec(DsiRef(dsp));
    // The flag is bit 0x200 of the core type given to AddDsp.
    return Flag("DsiIsDSP321", dsp, out, d && (Word(*d, kDspCoreType) & 0x200) != 0);
}

int16_t IsPresto(intptr_t dsp, intptr_t out)
{
    Lock lock(L().mutex);
    const int32_t t = CardType(DsiRef(dsp)), i = DspIndex(DsiRef(dsp));
    // Depends on card type and the DSP's index on its card; type 28 counts only for indexes 0 to
    // 2.
    return Flag("DsiIsPresto", dsp, out, t == 26 || (t == 28 && i <= 2) || (t == 31 && i <= 3));
}

int16_t IsTdm2(intptr_t dsp, intptr_t out)
{
    Lock lock(L().mutex);
    const int32_t t = CardType(DsiRef(dsp));
    return Flag("DsiIsTDM2", dsp, out, t == 25 || t == 26 || t == 28 || t == 30 || t == 31);
}

int16_t DriverType(intptr_t dsp, intptr_t out)
{
    Lock lock(L().mutex);
    // Every known DSP reports the same fixed driver type.
    return Answer<int32_t>("DsiDSPToDriverType", dsp, out, 0xEE90);
}

/** Records the call `name` and, when it succeeds on a DSP that is not
 *  busy, queues the host command. */
int16_t QueueHostCommand(const char* name, intptr_t dsp, intptr_t command, intptr_t limit)
{
    Lock lock(L().mutex);
    const int16_t r = Call(name, DsiRef(dsp), {command, limit});
    if (r == 0) {
        // The call is logged before the busy check, so a busy DSP still shows in the traffic while
        // its command is not queued.
        if (Dsp(DsiRef(dsp))->busy)
            return -7218;
        Dsp(DsiRef(dsp))->commands.push_back(int32_t(command));
    }
    return r;
}

int16_t DoHostCommand(intptr_t dsp, intptr_t command, intptr_t limit)
{
    return QueueHostCommand("DsiDoHostCommand", dsp, command, limit);
}

int16_t DoHostCommandOnEmpty(intptr_t dsp, intptr_t command, intptr_t limit)
{
    return QueueHostCommand("DsiDoHostCommandOnEmptyHostPort", dsp, command, limit);
}

int16_t SendWord(SimDsp* d, int32_t word)
{
    // Stores only the low 24 bits of the word.
    if (d->busy)
        return -7218;
    d->received.push_back(Lo24(word));
    return 0;
}

int16_t ReceiveWord(SimDsp* d, int32_t* out)
{
    if (d->busy || d->replies.empty())
        return -7218;
    int32_t w = Lo24(d->replies.front());
    d->replies.pop_front();
    *out = (w & 0x800000) ? int32_t(uint32_t(w) | 0xFF000000u) : w;
    return 0;
}

int16_t DoHostCommandWithDataList(intptr_t dsp, intptr_t command, intptr_t sendFirst, intptr_t nOut, intptr_t out,
                                  intptr_t nIn, intptr_t words)
{
    Lock lock(L().mutex);
    // The log keeps only the low 24 bits of each outgoing word, matching what the DSP stores.
    std::vector<int64_t> args{command, sendFirst, nOut, nIn};
    const auto* in = reinterpret_cast<const int32_t*>(words);
    for (intptr_t i = 0; i < nIn; ++i)
        args.push_back(Lo24(in[i]));
    int16_t r = Call("DsiDoHostCommandWithDataList", DsiRef(dsp), args);
    if (r != 0)
        return r;
    SimDsp* d = Dsp(DsiRef(dsp));
    if (d->busy)
        return -7218;
    // sendFirst puts the command after the data words instead of before. Replies are then read
    // into out and stop at the first absent one, with earlier words already written.
    if (!sendFirst)
        d->commands.push_back(int32_t(command));
    for (intptr_t i = 0; i < nIn; ++i)
        SendWord(d, in[i]);
    if (sendFirst)
        d->commands.push_back(int32_t(command));
    auto* o = reinterpret_cast<int32_t*>(out);
    for (intptr_t i = 0; i < nOut; ++i)
        if ((r = ReceiveWord(d, &o[i])) != 0)
            return r;
    return 0;
}

int16_t WaitHostBit(intptr_t dsp, intptr_t bit, intptr_t value, intptr_t limit)
{
    Lock lock(L().mutex);
    const int16_t r = Call("DsiWaitHostBit", DsiRef(dsp), {bit, value, limit});
    // Answers at once without waiting; a busy DSP makes it fail.
    return r == 0 && Dsp(DsiRef(dsp))->busy ? int16_t(-7218) : r;
}

int16_t Send(intptr_t dsp, intptr_t word, intptr_t limit)
{
    Lock lock(L().mutex);
    const int16_t r = Call("DsiSendLo24of32", DsiRef(dsp), {Lo24(int32_t(word)), limit});
    return r == 0 ? SendWord(Dsp(DsiRef(dsp)), int32_t(word)) : r;
}

int16_t Receive(intptr_t dsp, intptr_t out, intptr_t limit)
{
    Lock lock(L().mutex);
    const int16_t r = Call("DsiGetLo24ofS32", DsiRef(dsp), {limit});
    return r == 0 ? ReceiveWord(Dsp(DsiRef(dsp)), reinterpret_cast<int32_t*>(out)) : r;
}

/** Records the call `name` and, when it succeeds, moves `n` words one at a
 *  time with `move` (the DSP, the word's index), up to the first failure. */
template <class Move>
int16_t MoveWords(const char* name, intptr_t dsp, intptr_t n, intptr_t limit, Move move)
{
    Lock lock(L().mutex);
    const int16_t r = Call(name, DsiRef(dsp), {n, limit});
    if (r != 0)
        return r;
    // Dsp is looked up again for each word, and Call's success guarantees it exists. Words moved
    // before a failure stay moved.
    for (intptr_t i = 0; i < n; ++i)
        if (const int16_t s = move(Dsp(DsiRef(dsp)), i); s != 0)
            return s;
    return 0;
}

int16_t SendCheck(intptr_t dsp, intptr_t words, intptr_t n, intptr_t limit)
{
    const auto* in = reinterpret_cast<const int32_t*>(words);
    return MoveWords("DsiSendLo24of32Check", dsp, n, limit, [&](SimDsp* d, intptr_t i) { return SendWord(d, in[i]); });
}

int16_t ReceiveCheck(intptr_t dsp, intptr_t words, intptr_t n, intptr_t limit)
{
    auto* out = reinterpret_cast<int32_t*>(words);
    return MoveWords("DsiGetLo24ofS32Check", dsp, n, limit,
                     [&](SimDsp* d, intptr_t i) { return ReceiveWord(d, &out[i]); });
}

int16_t SetHostBit(intptr_t dsp, intptr_t bit, intptr_t value)
{
    Lock lock(L().mutex);
    const int16_t r = Call("DsiSetHostBit", DsiRef(dsp), {bit, value});
    if (r == 0) {
        auto* d = Dsp(DsiRef(dsp));
        // Sets or clears bit number bit of control: bit 3 with value 1 on 0x01 gives 0x09.
        d->control = value ? (d->control | (1u << bit)) : (d->control & ~(1u << bit));
    }
    return r;
}

int16_t GetHostBit(intptr_t dsp, intptr_t bit, intptr_t out)
{
    Lock lock(L().mutex);
    const int16_t r = Call("DsiGetHostBit", DsiRef(dsp), {bit});
    if (r == 0)
        *reinterpret_cast<uint8_t*>(out) = (Dsp(DsiRef(dsp))->control >> bit) & 1;
    return r;
}

int16_t CreateShell(intptr_t out)
{
    Lock lock(L().mutex);
    Log("DsiCreateShell", 0, 0, {});
    *reinterpret_cast<DsiRef*>(out) = DsiNewBlock(kShellSize);
    return 0;
}

int16_t DestroyShell(intptr_t shell)
{
    Lock lock(L().mutex);
    Log("DsiDestroyShell", DsiRef(shell), 0, {});
    DsiFreeBlock(DsiRef(shell));
    return 0;
}

template <int Offset, int Bytes>
int16_t SetShellField(intptr_t shell, intptr_t value)
{
    Lock lock(L().mutex);
    Log("DsiSetShellField", DsiRef(shell), Offset, {value});
    auto* s = Rec(DsiRef(shell));
    if (!s)
        return -1;
    const uint32_t v = uint32_t(value);
    // Copies the first Bytes bytes of the 32-bit value as it lies in memory.
    std::memcpy(s->data() + Offset, &v, Bytes);
    return 0;
}

int16_t CodeIsNull(intptr_t shell, intptr_t out)
{
    Lock lock(L().mutex);
    auto* s = Rec(DsiRef(shell));
    if (!s)
        return -1;
    *reinterpret_cast<uint8_t*>(out) = Word(*s, kShellCode) == 0;
    return 0;
}

int16_t Unused(intptr_t, intptr_t)
{
    return -1;
}

} // namespace

// ---- linked entry points ----

DsiRef GetDSPRefList(int32_t)
{
    auto& l = L();
    Lock lock(l.mutex);
    // Returns the first DSP of the first card that has one, or 0 when disabled or when no card has
    // one; the argument is ignored.
    if (!l.enabled)
        return 0;
    for (DsiRef card : l.cards)
        if (DsiRef first = Word(l.records[card], kCardFirstDsp))
            return first;
    return 0;
}

DsiRef GetCardRefList(int32_t)
{
    auto& l = L();
    Lock lock(l.mutex);
    return l.enabled && !l.cards.empty() ? l.cards.front() : 0;
}

DsiRef GetShellList(int32_t)
{
    auto& l = L();
    Lock lock(l.mutex);
    return l.enabled && !l.shells.empty() ? l.shells.front() : 0;
}

uint8_t* DsiRecord(DsiRef ref)
{
    Lock lock(L().mutex);
    auto* r = Rec(ref);
    return r ? r->data() : nullptr;
}

size_t DsiRecordSize(DsiRef ref)
{
    Lock lock(L().mutex);
    auto* r = Rec(ref);
    return r ? r->size() : 0;
}

DsiRef DsiNewBlock(size_t bytes)
{
    auto& l = L();
    Lock lock(l.mutex);
    // 0 is the reply for no block, so it is never handed out as a reference.
    if (l.nextRef == 0)
        return 0;
    const DsiRef ref = l.nextRef++;
    l.blocks[ref].assign(bytes, 0);
    return ref;
}

void DsiFreeBlock(DsiRef ref)
{
    Lock lock(L().mutex);
    // Only blocks are freed; a record or unknown reference is ignored.
    L().blocks.erase(ref);
}

uint32_t DsiReadRegister(DsiRef reg)
{
    auto& l = L();
    Lock lock(l.mutex);
    auto it = l.registers.find(reg);
    if (it == l.registers.end())
        return 0;
    // A card's sync register is logged as a sync and reads 0 without advancing the clock.
    if (it->second.number == -2) {
        Log("sync", 0, 0, {});
        return 0;
    }
    SimDsp* d = Dsp(it->second.dsp);
    uint32_t v = 0;
    Tick();
    switch (SimRegister(it->second.number)) {
    case SimRegister::Control:
        v = d->control;
        break;
    case SimRegister::Status:
        // While busyReads remains, a status read gives 0 and counts it down. After that, busy
        // gives 0 and a ready DSP gives 1|2, plus 4 when a reply waits; busyReads 2 with one reply
        // queued reads 0, 0, then 7.
        if (d->busyReads > 0) {
            --d->busyReads;
            break;
        }
        v = d->busy ? 0 : (1u | 2u | (d->replies.empty() ? 0u : 4u));
        break;
    case SimRegister::CommandVector:
        v = d->commandVector;
        break;
    case SimRegister::Transmit:
        v = 0;
        break;
    case SimRegister::Receive:
        // Pops the next reply's low 24 bits, or reads 0 with none queued.
        if (!d->replies.empty()) {
            v = uint32_t(Lo24(d->replies.front()));
            d->replies.pop_front();
        }
        break;
    }
    Log("read", it->second.dsp, it->second.number, {int64_t(v)});
    return v;
}

void DsiWriteRegister(DsiRef reg, uint32_t value)
{
    auto& l = L();
    Lock lock(l.mutex);
    auto it = l.registers.find(reg);
    // Writes to the byte port or sync register through this entry are ignored, as are writes to
    // status and receive.
    if (it == l.registers.end() || it->second.number < 0)
        return;
    SimDsp* d = Dsp(it->second.dsp);
    Log("write", it->second.dsp, it->second.number, {int64_t(value)});
    switch (SimRegister(it->second.number)) {
    case SimRegister::Control:
        d->control = value;
        break;
    case SimRegister::CommandVector:
        d->commandVector = value;
        // Setting bit 0 on a DSP that is not busy issues the command: the whole value is recorded
        // and bit 0 clears at once. On a busy DSP the bit stays set.
        if ((value & 1) && !d->busy) {
            d->commands.push_back(int32_t(value));
            d->commandVector = value & ~1u;
        }
        break;
    case SimRegister::Transmit:
        d->received.push_back(Lo24(int32_t(value)));
        break;
    default:
        break;
    }
}

uint8_t DsiReadPortByte(DsiRef port, int32_t offset)
{
    auto& l = L();
    Lock lock(l.mutex);
    auto it = l.registers.find(port);
    // Byte reads tick the clock like register reads. Offsets 23, 27 and 31 give the high, middle
    // and low byte of the next reply, and only 31 pops it, so each word must be read in that
    // order.
    if (it == l.registers.end() || it->second.number != -1)
        return 0;
    SimDsp* d = Dsp(it->second.dsp);
    uint8_t v = 0;
    Tick();
    switch (offset) {
    case 3:
        v = d->portControl;
        break;
    case 7:
        v = d->portCommand;
        break;
    case 11:
        // Status byte: 0 when busy, otherwise 2|4 plus 1 when a reply waits, a different layout
        // from the status register.
        v = d->busy ? 0 : uint8_t(2 | 4 | (d->replies.empty() ? 0 : 1));
        break;
    case 15:
        // The sync byte is logged as a sync, answers 0 and stays out of the read log.
        Log("sync", it->second.dsp, 15, {});
        return 0;
    case 23:
    case 27:
    case 31:
        if (!d->replies.empty()) {
            const int32_t w = Lo24(d->replies.front());
            v = uint8_t(w >> (offset == 23 ? 16 : offset == 27 ? 8 : 0));
            if (offset == 31)
                d->replies.pop_front();
        }
        break;
    default:
        break;
    }
    Log("read", it->second.dsp, offset, {v});
    return v;
}

void DsiWritePortByte(DsiRef port, int32_t offset, uint8_t value)
{
    auto& l = L();
    Lock lock(l.mutex);
    auto it = l.registers.find(port);
    if (it == l.registers.end() || it->second.number != -1)
        return;
    SimDsp* d = Dsp(it->second.dsp);
    Log("write", it->second.dsp, offset, {value});
    switch (offset) {
    case 3:
        d->portControl = value;
        break;
    case 7:
        d->portCommand = value;
        // A set high bit on a DSP that is not busy issues the command, recorded with that bit,
        // which then clears in portCommand.
        if ((value & 0x80) && !d->busy) {
            d->commands.push_back(value);
            d->portCommand = value & 0x7F;
        }
        break;
    case 23:
        // Words arrive a byte at a time, high first, and writing 31 completes one. 0x12, 0x34 and
        // 0x56 at 23, 27 and 31 record 0x123456; writing 23 starts a new word.
        d->pendingWord = uint32_t(value) << 16;
        break;
    case 27:
        d->pendingWord |= uint32_t(value) << 8;
        break;
    case 31:
        d->received.push_back(int32_t(d->pendingWord | value));
        d->pendingWord = 0;
        break;
    default:
        break;
    }
}

int16_t ResetDSP(DsiRef dsp)
{
    Lock lock(L().mutex);
    return Call("ResetDSP", dsp, {});
}

int16_t DsiLoadShell(DsiRef dsp, DsiRef shell, DsiRef client)
{
    Lock lock(L().mutex);
    const int16_t r = Call("DsiLoadShell", dsp, {shell, client});
    // On success the DSP record names the new shell, which GetField<kDspShell> then reports;
    // Call's success ensures the record exists.
    if (r == 0)
        SetWord(*Rec(dsp), kDspShell, shell);
    return r;
}

// Defines an entry point that only logs its arguments and answers Call's status, with no effect on
// the DSP.
#define KG_SIM_CALL(name, params, ...)                                                                                 \
    int16_t name params                                                                                                \
    {                                                                                                                  \
        Lock lock(L().mutex);                                                                                          \
        return Call(#name, dsp, {__VA_ARGS__});                                                                        \
    }

int16_t SGetXWord(DsiRef dsp, int32_t address, int32_t* out)
{
    Lock lock(L().mutex);
    const int16_t r = Call("SGetXWord", dsp, {address});
    // Answers address XOR 0x5A5A, so address 0x10 gives 0x5A4A; out may be null.
    if (r == 0 && out)
        *out = address ^ 0x5A5A;
    return r;
}
// The entries below ignore any output pointer; only the log and the returned status reflect them.
KG_SIM_CALL(SGetYWord, (DsiRef dsp, int32_t address, int32_t*), address)
KG_SIM_CALL(SGetPWord, (DsiRef dsp, int32_t address, int32_t*), address)
KG_SIM_CALL(SChangeXBits, (DsiRef dsp, int32_t address, int32_t a, int32_t b), address, a, b)
KG_SIM_CALL(SChangeYBits, (DsiRef dsp, int32_t address, int32_t a, int32_t b), address, a, b)
KG_SIM_CALL(SChangePBits, (DsiRef dsp, int32_t address, int32_t a, int32_t b), address, a, b)
KG_SIM_CALL(SExecute, (DsiRef dsp, int32_t value), value)
KG_SIM_CALL(SSetLeftRightBit, (DsiRef dsp, int32_t value), value)
KG_SIM_CALL(SGetControlLatch, (DsiRef dsp, int32_t value), value)
KG_SIM_CALL(SSetControlLatch, (DsiRef dsp, int32_t value), value)
KG_SIM_CALL(SInitShell, (DsiRef dsp))
KG_SIM_CALL(SStartShell, (DsiRef dsp))
KG_SIM_CALL(SPauseShell, (DsiRef dsp))
KG_SIM_CALL(SResumeShell, (DsiRef dsp))
KG_SIM_CALL(SSetInputDelay, (DsiRef dsp, int32_t value), value)
KG_SIM_CALL(SSetOutputDelay, (DsiRef dsp, int32_t value), value)
KG_SIM_CALL(SUpdateDSPPeripheral, (DsiRef dsp))
KG_SIM_CALL(SGetDSPCodeInfo, (DsiRef dsp, int32_t selector, void*), selector)
#undef KG_SIM_CALL

const uint8_t* DsiCodeResource(uint32_t type, int16_t id, size_t* size)
{
    auto& l = L();
    Lock lock(l.mutex);
    auto it = l.resources.find({type, id});
    // Answers only while enabled, and an empty resource counts as absent. The pointer aims into
    // the layer's map and lasts until that resource is replaced or cleared.
    if (!l.enabled || it == l.resources.end() || it->second.empty())
        return nullptr;
    if (size)
        *size = it->second.size();
    return it->second.data();
}

int16_t DsiCountCodeResources(uint32_t type)
{
    auto& l = L();
    Lock lock(l.mutex);
    int16_t n = 0;
    if (l.enabled)
        for (const auto& [key, data] : l.resources)
            n += key.first == type;
    return n;
}

// ---- control ----

namespace kg::hostlibs {

void SimCards::Enable(bool on)
{
    auto& l = L();
    Lock lock(l.mutex);
    // Clearing first means each toggle starts from an empty layer holding only the standard shell.
    Clear();
    l.enabled = on;
}

bool SimCards::Enabled()
{
    Lock lock(L().mutex);
    return L().enabled;
}

void SimCards::Clear()
{
    auto& l = L();
    Lock lock(l.mutex);
    // Blocks and nextRef survive, so LiveBlocks still counts blocks made earlier.
    l.records.clear();
    l.dsps.clear();
    l.registers.clear();
    l.cards.clear();
    l.shells.clear();
    l.traffic.clear();
    l.callStatus.clear();
    l.resources.clear();
    // The standard shell of every free DSP.
    l.shells.push_back(NewRecord(l, kShellSize));
}

DsiRef SimCards::AddCard(int32_t cardType, bool withSyncRegister)
{
    auto& l = L();
    Lock lock(l.mutex);
    const DsiRef card = NewRecord(l, kCardSize);
    auto& r = l.records[card];
    // Cards chain through kCardNext in the order added. The optional sync register is a reference
    // mapped to the card with number -2.
    SetWord(r, kCardType, uint32_t(cardType));
    if (withSyncRegister) {
        const DsiRef sync = l.nextRef++;
        l.registers[sync] = {card, -2};
        SetWord(r, kCardSync, sync);
    }
    if (!l.cards.empty())
        SetWord(l.records[l.cards.back()], kCardNext, card);
    l.cards.push_back(card);
    return card;
}

DsiRef SimCards::AddDsp(DsiRef card, uint32_t coreType)
{
    auto& l = L();
    Lock lock(l.mutex);
    const DsiRef dsp = NewRecord(l, kDspSize);
    auto& r = l.records[dsp];
    SetWord(r, kDspCard, card);
    SetWord(r, kDspCoreType, coreType);
    // Each new DSP starts on the standard shell that Clear made.
    SetWord(r, kDspShell, l.shells.front());
    SimDsp& d = l.dsps[dsp];
    d.card = card;
    // Five register references and one byte-port reference are made and written into the info area
    // at offsets 0, 4, 8, 12, 16 and 20.
    for (int i = 0; i < 5; ++i) {
        d.registers[i] = l.nextRef++;
        l.registers[d.registers[i]] = {dsp, i};
        SetWord(r, kDspInfo + 4 * i, d.registers[i]);
    }
    d.port = l.nextRef++;
    l.registers[d.port] = {dsp, -1};
    SetWord(r, kDspInfo + 20, d.port);
    // Link into the card's chain and the driver's DSP list.
    int32_t index = 0;
    DsiRef last = 0;
    // The index is how many DSPs the card had before, so the third on a card gets 2.
    for (auto& [ref, other] : l.dsps)
        if (ref != dsp && other.card == card) {
            ++index;
            last = ref;
        }
    SetWord(r, kDspIndex, uint32_t(index));
    auto& c = l.records[card];
    if (Word(c, kCardFirstDsp) == 0)
        SetWord(c, kCardFirstDsp, dsp);
    // The DSP list runs over the cards in order; relink it whole.
    DsiRef previous = 0;
    // Walks cards in order and each card's DSPs in reference order. The kDspNext chain thus
    // crosses from one card's last DSP to the next card's first and ends with 0.
    for (DsiRef cardRef : l.cards)
        for (auto& [ref, other] : l.dsps)
            if (other.card == cardRef) {
                SetWord(l.records[ref], kDspNext, 0);
                if (previous)
                    SetWord(l.records[previous], kDspNext, ref);
                previous = ref;
            }
    (void)last;
    return dsp;
}

DsiRef SimCards::BytePort(DsiRef dsp)
{
    Lock lock(L().mutex);
    auto* d = Dsp(dsp);
    return d ? d->port : 0;
}

void SimCards::SetInfoWord(DsiRef dsp, int32_t offset, uint32_t value)
{
    Lock lock(L().mutex);
    if (auto* r = Rec(dsp); r && offset >= 0 && offset + 4 <= kInfoSize)
        SetWord(*r, kDspInfo + offset, value);
}

void SimCards::SetBusy(DsiRef dsp, bool busy)
{
    Lock lock(L().mutex);
    if (auto* d = Dsp(dsp))
        d->busy = busy;
}

void SimCards::SetBusyReads(DsiRef dsp, int reads)
{
    Lock lock(L().mutex);
    if (auto* d = Dsp(dsp))
        d->busyReads = reads;
}

void SimCards::QueueReply(DsiRef dsp, int32_t word)
{
    Lock lock(L().mutex);
    if (auto* d = Dsp(dsp))
        d->replies.push_back(word);
}

std::vector<int32_t> SimCards::Commands(DsiRef dsp)
{
    Lock lock(L().mutex);
    auto* d = Dsp(dsp);
    return d ? d->commands : std::vector<int32_t>{};
}

std::vector<int32_t> SimCards::ReceivedWords(DsiRef dsp)
{
    Lock lock(L().mutex);
    auto* d = Dsp(dsp);
    return d ? d->received : std::vector<int32_t>{};
}

uint32_t SimCards::ControlRegister(DsiRef dsp)
{
    Lock lock(L().mutex);
    auto* d = Dsp(dsp);
    // Byte-port control bits are ORed in, so bits set through either path show.
    return d ? (d->control | d->portControl) : 0;
}

std::vector<SimTraffic> SimCards::Traffic(bool withSyncReads)
{
    Lock lock(L().mutex);
    std::vector<SimTraffic> out;
    // Passing false drops only entries logged as sync.
    for (const auto& t : L().traffic)
        if (withSyncReads || t.what != "sync")
            out.push_back(t);
    return out;
}

void SimCards::ClearTraffic()
{
    Lock lock(L().mutex);
    L().traffic.clear();
}

std::vector<std::string> SimCards::CallNames()
{
    Lock lock(L().mutex);
    std::vector<std::string> out;
    // Call names are the entries that are not read, write or sync, in log order.
    for (const auto& t : L().traffic)
        if (t.what != "sync" && t.what != "read" && t.what != "write")
            out.push_back(t.what);
    return out;
}

void SimCards::SetCallStatus(const std::string& call, int16_t status)
{
    Lock lock(L().mutex);
    L().callStatus[call] = status;
}

void SimCards::AddCodeResource(uint32_t type, int16_t id, const std::vector<uint8_t>& data)
{
    Lock lock(L().mutex);
    L().resources[{type, id}] = data;
}

int SimCards::LiveBlocks()
{
    Lock lock(L().mutex);
    return int(L().blocks.size());
}

void SimCards::InstallDsiModule()
{
    struct Entry {
        const char* name;
        void* address;
    };
    // Each name carries the stdcall decoration, whose @N is the byte count of the arguments, and
    // callers look functions up by the decorated name.
    const Entry entries[] = {
        {"_DsiIsDSP321@8", reinterpret_cast<void*>(&Is321)},
        {"_DsiGetDSPCardIndex@8", reinterpret_cast<void*>(&GetField<kDspIndex>)},
        {"_DsiIsPresto@8", reinterpret_cast<void*>(&IsPresto)},
        {"_DsiIsTDM2@8", reinterpret_cast<void*>(&IsTdm2)},
        {"_DsiGetCardTypeFromDSP@8", reinterpret_cast<void*>(&CardTypeOf)},
        {"_DsiDSPToDriverType@8", reinterpret_cast<void*>(&DriverType)},
        {"_DsiGetNextDSP@8", reinterpret_cast<void*>(&GetField<kDspNext>)},
        {"_DsiGetDSPClient@8", reinterpret_cast<void*>(&GetField<kDspClient>)},
        {"_DsiGetDSPClientVal@8", reinterpret_cast<void*>(&GetField<kDspClientVal>)},
        {"_DsiSetDSPClientVal@8", reinterpret_cast<void*>(&SetClientVal)},
        {"_DsiGetDSPShell@8", reinterpret_cast<void*>(&GetField<kDspShell>)},
        {"_DsiGetDSPInfoRecord@8", reinterpret_cast<void*>(&InfoRecord)},
        {"_DsiGetDSPCoreType@8", reinterpret_cast<void*>(&GetField<kDspCoreType>)},
        {"_DsiGetNextCard@8", reinterpret_cast<void*>(&Unused)},
        {"_DsiDoHostCommand@12", reinterpret_cast<void*>(&DoHostCommand)},
        {"_DsiDoHostCommandOnEmptyHostPort@12", reinterpret_cast<void*>(&DoHostCommandOnEmpty)},
        {"_DsiDoHostCommandWithDataList@28", reinterpret_cast<void*>(&DoHostCommandWithDataList)},
        {"_DsiWaitHostBit@16", reinterpret_cast<void*>(&WaitHostBit)},
        {"_DsiSendLo24of32@12", reinterpret_cast<void*>(&Send)},
        {"_DsiGetLo24ofS32@12", reinterpret_cast<void*>(&Receive)},
        {"_DsiSendLo24of32Check@16", reinterpret_cast<void*>(&SendCheck)},
        {"_DsiGetLo24ofS32Check@16", reinterpret_cast<void*>(&ReceiveCheck)},
        {"_DsiSetHostBit@12", reinterpret_cast<void*>(&SetHostBit)},
        {"_DsiGetHostBit@12", reinterpret_cast<void*>(&GetHostBit)},
        {"_DsiCreateShell@4", reinterpret_cast<void*>(&CreateShell)},
        {"_DsiDestroyShell@4", reinterpret_cast<void*>(&DestroyShell)},
        {"_DsiSetShellID@8", reinterpret_cast<void*>(&SetShellField<kShellId, 4>)},
        {"_DsiSetShellIsStandard@8", reinterpret_cast<void*>(&SetShellField<kShellStandard, 1>)},
        {"_DsiSetShellMaxLocation@8", reinterpret_cast<void*>(&SetShellField<kShellMaxLocation, 4>)},
        {"_DsiSetShellDSPCode@8", reinterpret_cast<void*>(&SetShellField<kShellCode, 4>)},
        {"_DsiShellDSPCodeIsNULL@8", reinterpret_cast<void*>(&CodeIsNull)},
        {"_DsiSetShellHostCodeHandler@8", reinterpret_cast<void*>(&SetShellField<kShellHandler, 4>)},
    };
    // Registered as not preloaded, so GetHostModuleHandle finds it only after LoadHostLibrary.
    // AddModule clears the entries first, so running this again rebuilds the same table.
    HostScript::AddModule("DSI.dll", false);
    for (const Entry& e : entries)
        HostScript::AddModuleEntry("DSI.dll", e.name, e.address);
}

} // namespace kg::hostlibs
