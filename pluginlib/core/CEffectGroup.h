#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "CDSPProcessGroup.h"

class CEffectType;

/** The group of one effect product: manufacturer and product names and
 *  codes, the settings-chunk checks, plug-in identities and stem formats,
 *  the group options and the messaging base name. The product's group
 *  derives from it and supplies `CheckDataFiles`. [main thread] */
class CEffectGroup : public CDSPProcessGroup {
public:
    CEffectGroup();
    ~CEffectGroup() override;

    void DefineManufacturer(const char* name, uint32_t id);
    void DefineProduct(const char* name, int32_t number);
    void AddGroupOption(int32_t option) { groupOptions.insert(option); }
    /** Adds an effect type; a real-time type gets the host context field. */
    void AddEffectType(CEffectType* type);
    /** "Plug-Ins/<manufacturer>/<product>/<number>", built once; at most 255
     *  characters into `name`. */
    void GetSDSBaseName(char* name);

    /** Position 197: the product checks its data files and creates its types. */
    virtual void CheckDataFiles() = 0;

    int32_t Op2() override { return productNumber; }
    int32_t Op11(int32_t maxLength, char* name) override;
    int32_t GetPlugInIds(int32_t typeNumber, uint32_t* manufacturerId, uint32_t* secondCode, uint32_t* typeId) override;
    int32_t Op72() override { return 3; }
    int32_t GetChunk(uint32_t, int32_t, uint32_t, SFicPlugInChunk*) override;
    int32_t SetChunk(uint32_t, int32_t, uint32_t, SFicPlugInChunk*) override;
    int32_t CompareChunk(uint32_t, int32_t, SFicPlugInChunk*, uint8_t*) override;
    int32_t CheckStemFormat(SFicPlugInSpec* spec, int32_t a, int32_t b) override;
    int32_t FindMatchingEffectType(SFicPlugInSpec* spec, int32_t word, int32_t inputs, int32_t outputs,
                                   int32_t inputFormat, int32_t outputFormat) override;
    int32_t Gestalt(uint32_t typeId, int32_t option, int32_t* value) override;
    void CreateProcessTypes() override;
    int32_t GetGroupName(char* name, int16_t maxLength) override;

    const std::string& GetManufacturerName() const { return manufacturerName; }
    uint32_t GetManufacturerId() const { return manufacturerId; }
    const std::string& GetProductName() const { return productName; }
    int32_t GetProductNumber() const { return productNumber; }

private:
    std::string manufacturerName;
    uint32_t manufacturerId = 0;
    std::string productName;
    int32_t productNumber = 0;
    std::set<int32_t> groupOptions;
    std::string sdsBaseName;
};
