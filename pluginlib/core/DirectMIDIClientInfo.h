#pragma once
#include <cstdint>

class CDSPProcess;

/** The record with which an effect process registers as a DirectMIDI client;
 *  the host fills parts of it. 53 words, all 0 when unregistered.
 *  [main thread] */
class DirectMIDIClientInfo {
public:
    DirectMIDIClientInfo();

    /** Tries nodes n, n - 1, ..., 1 until the host registers a client; 0 on
     *  success (`node` set). A host that answers 0 without writing a client
     *  reference has not registered anything: that is -7107, not success. */
    int32_t Register(int32_t highestNode, int32_t value, CDSPProcess* process);
    /** Every field back to 0; returns 0. */
    int32_t Clear();

    intptr_t ClientRef() const { return clientRef; }
    int32_t Node() const { return node; }
    int32_t ClientValue() const { return clientValue; }

private:
    intptr_t clientRef;
    int32_t node;
    int32_t clientValue;
    int32_t tableA[16];
    int32_t tableB[16];
    int32_t countA;
    int32_t countB;
    int32_t tableC[16];
};
