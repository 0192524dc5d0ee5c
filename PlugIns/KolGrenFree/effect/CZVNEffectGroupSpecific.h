#pragma once
#include "CZVNEffectGroup.h"

#include <cstdint>
#include <string>

/**
 * kolGren Free's group: the maker's identity, the data-file test and the
 * three effect types 'kgf1' (two channels, real time), 'kgf2' (one channel,
 * real time) and 'kgf3' (offline, two in and two out). [main thread]
 */
class CZVNEffectGroupSpecific : public CZVNEffectGroup {
public:
    /** Caption of the message shown when a tube data file is missing. */
    static constexpr char kMissingFileCaption[] = "kolGren Free - Source file missing";
    /** Text of that message. */
    static constexpr char kMissingFileText[] =
        "Some of the source file is missing or corrupted! The Plug-In has been closed.\n"
        "Try to reinstall kolGren Free Plug-In.";
    /** Name of every type: short and long name joined by a line feed. */
    static constexpr char kTypeNames[] = "kolGren Free\nkolGren Free";

    CZVNEffectGroupSpecific();

    /** Tests that the required tube data files of the "DATPath" folder can be
     *  opened; creates the effect types, or shows the missing-file message
     *  and creates none. */
    void CheckDataFiles() override;
    /** Creates and adds the three types (a and b are not used). */
    void CreateEffectTypes(int32_t a, uint32_t b, uint32_t c, int32_t d, int32_t e);

    /** The data folder from the settings ("DATPath"), ending with '/'. */
    static std::string DataFolder();
    /** The impulse-response folder from the settings ("IRPath"). */
    static std::string ImpulseResponseFolder();
};
