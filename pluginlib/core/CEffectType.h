/*
 * Declares the effect type description, whose fields the Define methods fill before the host
 * queries them; subclasses choose the kind and how instances are made.
 */
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "CDSPProcessType.h"

class CEffectProcess;

/** The description of one effect: ids, stem formats and channel counts,
 *  names, the gestalt selectors it answers and the check of settings chunks.
 *  [main thread] */
class CEffectType : public CDSPProcessType {
public:
    using CreateProcessProc = CEffectProcess* (*)();

    /* kind is stored as typeKind; gestalt21Answer is what Gestalt returns for selector 21. */
    CEffectType(uint32_t typeId, uint32_t secondCode, uint32_t kind, int32_t gestalt21Answer);

    /** Stem formats 0..10 (1 to 8 channels) or -1; another format is -7401. */
    void DefineStemFormats(int32_t inputFormat, int32_t outputFormat, int32_t third);
    /* Sets the counts directly and resets the stem formats to -1 and the third word to 0,
       overriding an earlier DefineStemFormats; it also adds selector 29. */
    void DefineChannelCounts(int32_t inputs, int32_t outputs);
    void DefineCreateProcessProc(CreateProcessProc proc) { createProcessProc = proc; }
    /* While typeWord is nonzero, Gestalt selector 32 answers this word. */
    void SetFirstAllocationWord(int32_t value) { allocationWords[0] = value; }
    /** Line-feed separated variants of the name. */
    void DefineTypeNames(const char* names) { typeName = names; }
    void DefinePageTableName(const char* name) { pageTableName = name; }
    /* Selector 41 also brings in selector 30; subclasses may add more. */
    virtual void AddGestalt(int32_t selector);

    int32_t Op24(int32_t instance, EventRecord* value) override;
    /* Writes a Pascal name of at most min(maxLength, 255) characters, chosen among the variants in
       typeName. */
    int32_t GetName(int32_t maxLength, char* name) override;
    int32_t GetTypeId(int32_t* id) override;
    int32_t GetDefaultTriple(int32_t instance, SFicPlugInStemFormats* triple) override;
    int32_t GetInputChannels(int32_t instance, int16_t* count) override;
    int32_t GetOutputChannels(int32_t instance, int16_t* count) override;
    int32_t GetChunk(int32_t instance, uint32_t id, SFicPlugInChunk* chunk) override;
    int32_t SetChunk(int32_t instance, uint32_t id, SFicPlugInChunk* chunk) override;
    int32_t CompareChunk(int32_t instance, SFicPlugInChunk* chunk, uint8_t* equal) override;
    int32_t Gestalt(int32_t selector, int32_t* answer) override;
    void GetPageTableName(uint8_t* name) override;
    CProcess* CreateProcessObject() override;

    uint32_t GetId() const { return typeId; }
    uint32_t GetSecondCode() const { return secondCode; }
    uint32_t GetFixedTag() const { return fixedTag; }
    int32_t GetInputStemFormat() const { return inputStemFormat; }
    int32_t GetOutputStemFormat() const { return outputStemFormat; }
    int32_t GetInputChannelCount() const { return inputChannels; }
    int32_t GetOutputChannelCount() const { return outputChannels; }
    const std::string& GetTypeNames() const { return typeName; }

protected:
    /* Selector 7 is in the set from the start, so Gestalt answers 1 for it before any AddGestalt. */
    std::set<int32_t> gestaltSet{7};
    std::string typeName;
    uint32_t typeId;
    uint32_t secondCode;
    uint32_t fixedTag;
    int32_t gestalt21Answer;
    int32_t inputChannels = 0;
    int32_t outputChannels = 0;
    /* -1 means no stem format, which is the state DefineChannelCounts leaves. */
    int32_t inputStemFormat = -1;
    int32_t outputStemFormat = -1;
    int32_t stemWord3 = 0;
    CreateProcessProc createProcessProc = nullptr;
    std::string pageTableName;
    /* All five words start at 1; Gestalt selector 32 chooses among them by the cards present. */
    int32_t allocationWords[5] = {1, 1, 1, 1, 1};
};
