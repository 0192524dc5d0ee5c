#pragma once
#include "CZVNAudioBus.h"

/** What the audio module asks of the current program: one block from the
 *  input bus into the output bus. The program (and the test programs) run
 *  it on the audio thread: noexcept, no allocation, no lock. */
class IZVNAudioProgram {
public:
    virtual ~IZVNAudioProgram() = default;
    /** [audio thread] */
    virtual void Process(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept = 0;
};
