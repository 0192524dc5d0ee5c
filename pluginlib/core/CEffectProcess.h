#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "CDSPProcess.h"
#include "ChunkDataParser.h"
#include "MeterClient.h"
#include "MeterSet.h"

class CAOSInfoList;
class Meter;

/** The process of an effect plug-in: the settings chunk, meters, a bypass
 *  control, a side-chain input and the named channel ranges on top of the
 *  DSP process. The product's process derives from it and from one of the
 *  two variants (real-time or offline).
 *
 *  Threads: [main thread]; `IsBypassedNow` may be read by the render. */
class CEffectProcess : public CDSPProcess, public MeterClient {
public:
    CEffectProcess();
    ~CEffectProcess() override;

    /** Primary operations 17 to 23. */
    virtual int32_t EffectOp17(int32_t) { return 0; }
    /** The product declares its controls (and meters) here. */
    virtual void CreateControls() { }
    virtual bool HandleKeyHook(int32_t) { return false; }
    /** Sets a control from the parsed chunk entry of its id. */
    virtual int32_t ApplyChunkValue(int16_t index, bool direct);
    virtual int32_t ParseChunk(SFicPlugInChunk* chunk);
    virtual void SideChainConnected() { sideChainActive = 1; }
    virtual void SideChainDisconnected() { sideChainActive = 0; }

    int32_t Initialize() override;
    int32_t KeyDown(EventRecord* event, uint8_t* handled) override;
    int32_t SetBypass(int32_t, uint8_t on) override;
    int32_t GetNumInputs(uint16_t* count) override;
    int32_t GetNumOutputs(uint16_t* count) override;
    int32_t GetBypassControlIndex(int32_t* out) override;
    int32_t IsBypassed(int32_t, uint8_t* out) override;
    int32_t GetNumMeters(int32_t* out) override;
    int32_t GetMeterValue(int32_t index, int32_t* out) override;
    int32_t GetMeterName(int32_t index, char* name) override;
    int32_t GetMeterOrientation(int32_t index, int32_t* out) override;
    int32_t GetNumMetersOfType(int32_t type, int32_t* out) override;
    int32_t GetMeterIndexOfType(int32_t type, int32_t n, int32_t* out) override;
    int32_t GetClip(uint8_t* out) override;
    int32_t ClearClips() override;
    int32_t GetNumChunks(int32_t* out) override;
    int32_t GetChunkID(int32_t index, uint32_t* id) override;
    int32_t GetChunkName(uint32_t id, uint8_t* name) override;
    int32_t GetChunkSize(uint32_t id, int32_t* size) override;
    int32_t GetChunk(uint32_t id, SFicPlugInChunk* chunk) override;
    int32_t SetChunk(uint32_t id, SFicPlugInChunk* chunk) override;
    int32_t CompareChunk(SFicPlugInChunk* chunk, uint8_t* equal) override;
    int32_t GetSDSBaseName(char* name) override;
    int32_t GetControlNameByID(int32_t id, uint8_t* name) override;
    int32_t GetAOSInfoCount(int32_t* out) override;
    int32_t GetAOSInfo(int32_t index, SFicPlugInStemInfo* out) override;
    CPlugInView* CreatePlugInView() override;

    // MeterClient
    void UpdateMeters(int32_t* values, uint8_t* clips) override;
    bool HasRendered() const override { return GetRenderedFlag() != 0; }
    void ClearRendered() override { SetRenderedFlag(0); }
    uint32_t GetTypeWord() const override { return typeWord; }

    /** Adds a chunk descriptor (the library adds 'elck' itself). */
    void AddChunk(uint32_t id, const char* name);
    /** Adds a meter (before `Initialize` ends). */
    void AddMeter(Meter* meter);
    /** Leaves a control id out of the 'elck' chunk. */
    void LeaveOutOfChunk(uint32_t controlId) { leftOutIds.insert(controlId); }
    void SetBypassControlIndex(int32_t index) { bypassControlIndex = index; }
    void SetViewResourceID(int16_t id) { viewResourceId = id; }
    int32_t GetSideChainInput() const { return sideChainInput; }
    bool IsSideChainActive() const { return sideChainActive != 0; }
    CAOSInfoList* GetChannelRanges() const { return channelRanges; }
    int32_t GetElckControlCount() const { return elckControlCount; }

protected:
    /** Connection rules shared by both variants (n = capacity). */
    int32_t QueryConnection(intptr_t* table, int32_t capacity, int32_t index, uint8_t* out) const;
    int32_t Connect(intptr_t* table, int32_t capacity, int32_t index, intptr_t connection, int32_t busyCode,
                    bool input);
    int32_t Disconnect(intptr_t* table, int32_t capacity, int32_t index, bool input);
    int32_t FreeOutput(intptr_t* table, int32_t capacity, int32_t index, uint8_t* out) const;
    static int32_t WriteDefaultStreamFormat(char* format);
    static int32_t CheckFormat(const char* format);
    /** Copies the Pascal string `name` (length byte first) into `text` as C
     *  text; `text` holds 257 zeroed characters. */
    static void PascalNameToText(const uint8_t* name, char* text);
    /** Stores C text back into the Pascal string `name`, cut to 255 characters. */
    static void TextToPascalName(const char* text, uint8_t* name);

    ChunkDataParser parser;
    uint32_t typeWord = 0;
    uint8_t sideChainActive = 0;
    int32_t sideChainInput = 0;
    int32_t bypassControlIndex = 0;
    int32_t meterCount = 0;
    int32_t* meterValues = nullptr;
    uint8_t* clipFlags = nullptr;
    CAOSInfoList* channelRanges = nullptr;
    struct ChunkDescriptor {
        uint32_t id;
        std::string name;
        uint32_t fixedSize;
    };
    std::vector<ChunkDescriptor> chunkDescriptors;
    uint8_t ownChunks = 0;
    MeterSet meterSet;
    uint32_t cachedElckSize = 0;
    std::set<uint32_t> leftOutIds;
    int32_t elckControlCount = 0;
    int32_t defaultTriple[3] = {-100, -100, -100};
    int16_t viewResourceId = -1;
    std::vector<std::pair<uint32_t, std::string>> controlNamesById;
};
