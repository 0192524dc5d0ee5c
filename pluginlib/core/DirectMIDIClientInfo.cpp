/*
 * Manages the client record: Clear zeroes every field, and Register tries host nodes from
 * highestNode down to 1 until one registers this record as a DirectMIDI client.
 */
#include "DirectMIDIClientInfo.h"

#include <cstring>

#include "CDSPProcess.h"
#include "LibraryErrorCodes.h"

DirectMIDIClientInfo::DirectMIDIClientInfo()
{
    Clear();
}

int32_t DirectMIDIClientInfo::Clear()
{
    clientRef = 0;
    node = 0;
    clientValue = 0;
    std::memset(tableA, 0, sizeof tableA);
    std::memset(tableB, 0, sizeof tableB);
    countA = countB = 0;
    std::memset(tableC, 0, sizeof tableC);
    return 0;
}

int32_t DirectMIDIClientInfo::Register(int32_t highestNode, int32_t value, CDSPProcess* process)
{
    clientValue = value;
    // A highest node of 0 stores the value and returns success without registering. A negative
    // highest node skips the loop and returns kNotConnected.
    if (highestNode == 0)
        return 0;
    int32_t last = 0;
    for (int32_t candidate = highestNode; candidate >= 1; --candidate) {
        // The record's own address is passed as both context values. The host's answer is narrowed
        // to int16_t.
        last = static_cast<int16_t>(RegisterDirectMIDIClient(candidate, process, reinterpret_cast<intptr_t>(this),
                                                             reinterpret_cast<intptr_t>(this)));
        // Success needs both a 0 answer and a non-zero clientRef written into this record. A 0
        // answer with no client reference moves on to the next lower node.
        if (last == 0 && clientRef != 0) {
            node = candidate;
            return 0;
        }
    }
    // Returns the last node's error, or kNotConnected when every node answered 0 without a client.
    return last != 0 ? last : LibraryError::kNotConnected;
}
