#pragma once
#include <cstdint>

#include "CEffectProcessVariant.h"

class CAdaptorPlugIn;

/** The offline (AudioSuite) variant: the host connects connection records
 *  (buffer and frame count) and asks the process to render them. The
 *  product's process implements `RenderOffline`. [main thread] */
class CEffectProcessAS : public CEffectProcessVariant {
public:
    static constexpr int32_t kConnections = 48;

    CEffectProcessAS();
    ~CEffectProcessAS() override;

    virtual void InitializeHook() { }
    /** Processes the connected buffers; answers the frames processed. */
    virtual int32_t RenderOffline(uint8_t bypassed) = 0;
    virtual int32_t OfflineFrameCount(uint8_t) { return 0; }
    virtual int32_t GetNameForID5(char*) { return -7000; }

    /** Makes and publishes the adaptor (library render routine). */
    int32_t CreateAdaptor(const intptr_t record[5]);
    /** Connection records 0..47 (null outside). */
    intptr_t* GetInputConnection(int32_t i) const;
    intptr_t* GetOutputConnection(int32_t i) const;

    int32_t Initialize() override;
    int32_t CopyOfflineConnectionWords() override;
    int32_t AddOfflineFrameCount(int32_t* frames) override;
    int32_t RenderBlock(int32_t* frames) override;

    CAdaptorPlugIn* GetAdaptor() const { return adaptor; }

protected:
    ConnectionTables Connections() override { return {inputConnections, outputConnections, kConnections}; }
    void StoreBypassed(bool on) override { bypassed = on ? 1 : 0; }
    int32_t NameOfID5(char* text) override { return GetNameForID5(text); }

private:
    uint8_t bypassed = 0;
    intptr_t inputConnections[kConnections] = {};
    intptr_t outputConnections[kConnections] = {};
    CAdaptorPlugIn* adaptor = nullptr;
};
