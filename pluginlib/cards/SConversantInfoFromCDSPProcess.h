#pragma once
// The four connection walks of a DSP process: all its output pins as
// talkers, or all its input pins (and an extra pin) as listeners, switched
// off or on through the host's connection calls. A walk stops at the first
// failure (-7103 counts as success), switches back exactly the pins it had
// changed, and answers the host's code; it never throws. [main thread]
#include <cstdint>

/** The host's connection calls: the first four take the conversant data
 *  and a pin; the feature query (null when the host offers none) answers 0
 *  when the host answered, writing its answer through `answer`. */
struct SPIFicConnectionsAPI {
    int16_t (*FicReactivateTalker)(void* conversant, int16_t pin);
    int16_t (*FicDeactivateTalker)(void* conversant, int16_t pin);
    int16_t (*FicReactivateListener)(void* conversant, int16_t pin);
    int16_t (*FicDeactivateListener)(void* conversant, int16_t pin);
    int16_t (*FicGestalt)(uint32_t selector, int32_t* answer);
};

class CDSPProcess;
class IDSPManagerInterface;

/** What the walks know of a connection. */
struct SConversantInfo {
    virtual ~SConversantInfo() = default;
};

/** What the walks know of a DSP process. */
struct SConversantInfoFromCDSPProcess : SConversantInfo {
    void* conversant = nullptr;
    int32_t inputCount = 0;
    int32_t firstInput = 0;
    int32_t outputCount = 0;
    int32_t firstOutput = 0;
    bool hasExtraPin = false;
    int32_t extraPin = 0;
    const SPIFicConnectionsAPI* api = nullptr;
    /** The host's DSP manager (null without one) and the process the
     *  record describes. */
    IDSPManagerInterface* dspManager = nullptr;
    CDSPProcess* process = nullptr;

    /** Whether an input pin is to be skipped when listeners come back. */
    virtual bool SkipInputPin(int16_t pin) const;
};

/** The pin of step i of a walk over pins from `first` (pin 0 is never used). */
int16_t ConversantPin(int32_t first, int32_t i);

int16_t DeactivateTalkers(const SConversantInfoFromCDSPProcess& info);
int16_t DeactivateListeners(const SConversantInfoFromCDSPProcess& info);
int16_t ReactivateTalkers(const SConversantInfoFromCDSPProcess& info);
int16_t ReactivateListeners(const SConversantInfoFromCDSPProcess& info);
