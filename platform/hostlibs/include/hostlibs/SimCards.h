#pragma once
// A simulated DSP-card layer for tests: cards of configurable types with
// DSPs, the driver's records addressed by 32-bit handles, chip registers
// and host ports that take commands and words, a clock that moves on every
// register access, ports that can be held busy, and the driver's calls,
// recorded. Off by default: then the stand-in reports no cards at all.
// Any thread; every call is serialised.
#include "hostlibs/DsiCards.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kg::hostlibs {

/** One register access or driver call, in the order they happened. */
struct SimTraffic {
    std::string what; // "write", "read", "sync", or a driver call name
    DsiRef target = 0; // DSP record of the port (0 for a sync register)
    int32_t reg = 0; // byte offset in a byte port, 0..4 for chip registers
    std::vector<int64_t> values;
};

/** Record offsets of the driver's layouts. */
namespace simrec {
inline constexpr int kDspNext = 0, kDspClient = 4, kDspClientVal = 8, kDspCard = 12, kDspIndex = 16, kDspShell = 44,
                     kDspInfo = 56, kDspCoreType = 140, kDspSize = 144;
inline constexpr int kCardNext = 0, kCardType = 12, kCardFirstDsp = 28, kCardSync = 36, kCardSize = 40;
inline constexpr int kShellClient = 4, kShellClientVal = 8, kShellId = 12, kShellStandard = 272, kShellCode = 274,
                     kShellHandler = 278, kShellMaxLocation = 282, kShellSize = 286;
inline constexpr int kInfoSize = 80;
} // namespace simrec

/** Chip register numbers of an Onyx-family port (the info record's words). */
enum class SimRegister : int32_t { Control = 0, Status = 1, CommandVector = 2, Transmit = 3, Receive = 4 };

class SimCards {
public:
    /** Switches the simulated layer on or off; off also clears it. */
    static void Enable(bool on);
    static bool Enabled();
    /** Removes every card, DSP, shell, resource and record of traffic. */
    static void Clear();

    /** Adds a card; `withSyncRegister` gives it a sync register. */
    static DsiRef AddCard(int32_t cardType, bool withSyncRegister = false);
    /** Adds a DSP to a card (index = DSPs on the card before it). Its info
     *  record holds the handles of its five chip registers in words 0 to 4
     *  and its byte-wide host port in word 5. */
    static DsiRef AddDsp(DsiRef card, uint32_t coreType = 0);
    /** The handle of a DSP's byte-wide host port. */
    static DsiRef BytePort(DsiRef dsp);
    /** Sets a word of a DSP's info record (offset in bytes). */
    static void SetInfoWord(DsiRef dsp, int32_t offset, uint32_t value);

    /** A port that is busy never takes a command or a word and never has
     *  anything to read. */
    static void SetBusy(DsiRef dsp, bool busy);
    /** The next `reads` status reads of a chip port show it busy. */
    static void SetBusyReads(DsiRef dsp, int reads);
    /** Words the DSP answers, read in order (24-bit values as the port
     *  shows them). */
    static void QueueReply(DsiRef dsp, int32_t word);
    /** Commands the DSP took (the value written, start bit included) and
     *  words it received, in order. */
    static std::vector<int32_t> Commands(DsiRef dsp);
    static std::vector<int32_t> ReceivedWords(DsiRef dsp);
    /** Control register of a DSP (either port kind). */
    static uint32_t ControlRegister(DsiRef dsp);

    /** Register accesses (without sync reads unless asked) and driver calls;
     *  every write and call, and the first
     *  100000 reads and syncs since the last clear. */
    static std::vector<SimTraffic> Traffic(bool withSyncReads = false);
    static void ClearTraffic();
    /** Driver calls only, by name, in order. */
    static std::vector<std::string> CallNames();

    /** Makes the named driver call answer a status (0 = normal). */
    static void SetCallStatus(const std::string& call, int16_t status);

    /** Stores a code resource ("DSPCODE", 'SACD', 'PEN '). */
    static void AddCodeResource(uint32_t type, int16_t id, const std::vector<uint8_t>& data);

    /** Installs the simulated cards as the host module "DSI.dll" with the
     *  driver's late-bound entries, so that the library can bind them. */
    static void InstallDsiModule();
    /** Blocks made by DsiNewBlock and not freed. */
    static int LiveBlocks();
};

} // namespace kg::hostlibs
