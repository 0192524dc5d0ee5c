/*
 * Defines kolGren Free's effect group. The constructor sets the maker and product identity.
 * CheckDataFiles creates the effect types only when the data catalogue finds its required files;
 * otherwise it shows a message box. CreateEffectTypes builds three types from a table and adds
 * them to the group. The folder lookups read a path setting, with a default under the product's
 * data root.
 */
#include "CZVNEffectGroupSpecific.h"

#include "CEffectTypeAS.h"
#include "CEffectTypeRTAS.h"
#include "CZVNDatCatalogue.h"
#include "CZVNEffectProcessAS.h"
#include "CZVNEffectProcessRTAS.h"
#include "LibraryEntry.h"
#include "SystemUtil.h"

#include <platform/FourCC.h>
#include <platform/ProductSettings.h>

#include <new>

CZVNEffectGroupSpecific::CZVNEffectGroupSpecific()
{
    DefineManufacturer("Zelvorn", kg::FourCC("Zvnx"));
    DefineProduct(kTypeNames, 110);
    AddGroupOption(14);
}

std::string CZVNEffectGroupSpecific::DataFolder()
{
    return ReadFolder(u"DATPath", kg::platform::ProductSettings::DataRoot() + "DAT/");
}

std::string CZVNEffectGroupSpecific::ImpulseResponseFolder()
{
    return ReadFolder(u"IRPath", kg::platform::ProductSettings::DataRoot() + "IR/");
}

void CZVNEffectGroupSpecific::CheckDataFiles()
{
    bool present = false;
    {
        // The catalogue lives in its own scope, so it is destroyed before any type is created or
        // the message is shown.
        CZVNDatCatalogue catalogue(DataFolder());
        present = catalogue.CheckRequiredFiles();
    }
    if (present) {
        CreateEffectTypes(1, kg::FourCC("KG1F"), kg::FourCC("kG1F"), 64, 6);
        return;
    }
    ShowMessageBox(nullptr, kMissingFileCaption, kMissingFileText, 2, -1);
}

void CZVNEffectGroupSpecific::CreateEffectTypes(int32_t, uint32_t, uint32_t c, int32_t d, int32_t e)
{
    struct Row {
        uint32_t id;
        bool realTime;
        int32_t stem;
        CEffectType::CreateProcessProc factory;
    };
    static constexpr Row kRows[] = {
        {kg::FourCC("kgf1"), true, 1, &CreateProcessRTAS},
        {kg::FourCC("kgf2"), true, 0, &CreateProcessRTAS},
        {kg::FourCC("kgf3"), false, 0, &CreateProcessAS},
    };

    // Types are built in two passes. The first pass allocates and configures each type and skips
    // any whose allocation fails. The second pass gives the rest their factory and names and adds
    // them to the group. A failed allocation therefore leaves a gap instead of stopping the
    // others.
    CEffectType* types[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Row& row = kRows[i];
        CEffectType* type = nullptr;
        if (row.realTime)
            type = new (std::nothrow) CEffectTypeRTAS(row.id, c, d);
        else
            type = new (std::nothrow) CEffectTypeAS(row.id, c, d);
        if (type == nullptr)
            continue;
        type->SetFirstAllocationWord(e);
        type->AddGestalt(48);
        // Real-time rows take their stem formats from the table; the offline row gets 2 inputs and
        // 2 outputs.
        if (row.realTime)
            type->DefineStemFormats(row.stem, row.stem, 0);
        else
            type->DefineChannelCounts(2, 2);
        type->DefinePageTableName("MonoPageTables");
        type->AddGestalt(55);
        types[i] = type;
    }
    for (int i = 0; i < 3; ++i) {
        if (types[i] == nullptr)
            continue;
        types[i]->DefineCreateProcessProc(kRows[i].factory);
        types[i]->DefineTypeNames(kTypeNames);
        AddEffectType(types[i]);
    }
}
