#pragma once
#include <cstdint>

#include "CEffectProcess.h"
#include "RenderBridge.h"

class CAdaptorPlugIn;

/** What the real-time and the offline variant of an effect process answer
 *  alike: their input and output connections under the common connection
 *  rules, the stream format and the short value. Each variant gives its
 *  connection tables. [main thread] */
class CEffectProcessVariant : public virtual CEffectProcess {
public:
    int32_t IsInputConnected(int32_t index, uint8_t* out) override;
    int32_t IsOutputFree(int32_t index, uint8_t* out) override;
    int32_t IsOutputConnected(int32_t index, uint8_t* out) override;
    int32_t ConnectInput(int32_t index, intptr_t connection) override;
    int32_t ConnectOutput(int32_t index, intptr_t connection) override;
    int32_t DisconnectInput(int32_t index) override;
    int32_t DisconnectOutput(int32_t index) override;
    /** Writes 0. */
    int32_t GetShortValue(int16_t* out) override;
    int32_t GetDefaultStreamFormat(int16_t, int16_t, char* format) override;
    int32_t CheckStreamFormat(int16_t, int16_t, char* format) override;
    /** Keeps whether the bypass control is on, then commits as every process. */
    int32_t CommitControlValue(int32_t index, int32_t value) override;
    /** Id 5 names the variant's own name; other ids come from the list. */
    int32_t GetControlNameByID(int32_t id, uint8_t* name) override;

protected:
    /** A variant's input and output connection records and their count. */
    struct ConnectionTables {
        intptr_t* inputs;
        intptr_t* outputs;
        int32_t capacity;
    };
    virtual ConnectionTables Connections() = 0;
    /** Makes the adaptor over the variant's connection tables into
     *  `adaptor` (a null `routine` selects the library's own) and publishes
     *  its state: 0; -9006 without memory, or the code its construction
     *  threw (`adaptor` then as the allocation left it). */
    int32_t MakeAdaptor(const intptr_t record[5], PlugInRenderRoutine routine, CAdaptorPlugIn*& adaptor);
    /** Keeps whether the bypass control is on. */
    virtual void StoreBypassed(bool on) = 0;
    /** The name of id 5 as C text, in place; answers the lookup's result. */
    virtual int32_t NameOfID5(char* text) = 0;
};
