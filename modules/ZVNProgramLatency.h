#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CZVNProgram;
class IZVNAudioPlugIn;

/** The delay a program adds to what passes it, from the latencies its
 *  plug-ins report. A block passes an input chain, then group chains, then
 *  an output chain, each chain's units in series; the program's latency is
 *  the longest of each kind's chains added up (exact for a program with one
 *  path, the longest path's for more).
 *
 *  Threads: the units are collected on the main thread; Frames asks them
 *  (their latency is readable from any thread), so the offline worker may
 *  ask between its blocks, once a first block has let a VST 2 effect report
 *  its delay. The units are held until this object goes. */
class ZVNProgramLatency {
public:
    ZVNProgramLatency() = default;
    /** The units of the program's active chains. [main thread] */
    explicit ZVNProgramLatency(const CZVNProgram& program);

    /** The program's latency in frames now. [any thread] */
    int64_t Frames() const;

private:
    using Chain = std::vector<std::shared_ptr<IZVNAudioPlugIn>>;
    /** Chains of each kind: input, group, output. */
    std::array<std::vector<Chain>, 3> kinds_;
};
