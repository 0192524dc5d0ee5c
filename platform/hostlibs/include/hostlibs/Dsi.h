#pragma once
// The DSP-card driver interface's linked entry points and the driver records
// that the library walks. The late-bound entry points are looked up in the
// "DSI.dll" host module (HostModules.h); each takes pointer-sized arguments
// and answers a signed 16-bit status.
#include <cstdint>

/** A card of the driver's card list. */
struct DsiCardRecord {
    DsiCardRecord* next;
    int32_t index;
    int32_t flags;
    int32_t cardType;
};

/** A DSP of the driver's DSP list. Bit kDsp321 of `status` marks a DSP-321. */
struct DsiDspRecord {
    static constexpr uint32_t kDsp321 = 0x1;
    DsiDspRecord* next;
    int32_t cardType;
    uint32_t status;
    int32_t index;
};

/** A client of the driver's client list ('PrgL' clients with `listening`
 *  set receive messages). */
struct DsiClientRecord {
    DsiClientRecord* next;
    int32_t index;
    int32_t flags;
    uint32_t kind;
    int32_t listening;
};

/** A message to a client: {0, client, command, length, value}. */
struct DsiMessage {
    intptr_t reserved;
    DsiClientRecord* client;
    int32_t command;
    int32_t length;
    int32_t value;
};

/** Starts the driver; 0 on success. */
int16_t InitSADriver();
/** Heads of the driver's lists (null = empty). */
DsiCardRecord* GetCardList(int32_t reserved);
DsiDspRecord* GetDSPList(int32_t reserved);
DsiClientRecord* GetClientList(int32_t reserved);
/** Sends a message to a client; 0 on success, -1 when nobody took it. */
int16_t DsiSendMsg(DsiMessage* message);
/** Writes a text to the driver's log. */
void DsiPrintf(const char* text);
