#pragma once
#include <cstdint>
#include <memory>

#include "CEffectProcessVariant.h"

class CAdaptorPlugIn;

/** The real-time variant: the host calls the render callback that the
 *  adaptor registered once per block. The product's process implements
 *  `Render`. `Render` runs on the host's [audio thread]; everything else on
 *  the [main thread]. */
class CEffectProcessRTAS : public CEffectProcessVariant {
public:
    CEffectProcessRTAS();
    ~CEffectProcessRTAS() override;

    /** Channel capacity (48 by default); ignored once initialised. */
    virtual void SetChannelCapacity(uint32_t n);
    /** Makes and publishes the adaptor; -9006 without memory. */
    virtual int32_t CreateAdaptor(const intptr_t record[5]);
    /** Processes one host block. [audio thread] */
    virtual void Render(float** inputs, float** outputs, int32_t frames) noexcept = 0;
    virtual void GetNameForID5(char*) { }

    int32_t Initialize() override;
    int32_t Uninitialize() override;

    /** The render callback handed to the adaptor. [audio thread] */
    static intptr_t RenderCallback(intptr_t* renderRecord, intptr_t* renderInfo);

    CAdaptorPlugIn* GetAdaptor() const { return adaptor; }
    /** Whether the bypass control is on. Any thread. */
    bool IsBypassedNow() const { return bypassed != 0; }

protected:
    ConnectionTables Connections() override { return {inputConnections, outputConnections, int32_t(capacity)}; }
    void StoreBypassed(bool on) override { bypassed = on ? 1 : 0; }
    int32_t NameOfID5(char* text) override
    {
        GetNameForID5(text);
        return 0;
    }

private:
    void FreeArrays();

    volatile uint8_t bypassed = 0;
    intptr_t* lastRecord = nullptr;
    intptr_t* lastInfo = nullptr;
    uint8_t initialised = 0;
    uint32_t capacity = 48;
    float** inputBuffers = nullptr;
    float** outputBuffers = nullptr;
    intptr_t* inputConnections = nullptr;
    intptr_t* outputConnections = nullptr;
    CAdaptorPlugIn* adaptor = nullptr;
};
