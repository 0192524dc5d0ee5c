/*
 * Builds a window, with no resources, that lists a process's meters and controls by adding views
 * from text descriptions. The process is asked for its control and meter counts and its bypass
 * index, which together fix the window's height. Meters come first, then one row per control other
 * than bypass, with each row 20 pixels below the last.
 */
#include "DefaultControlWindow.h"

#include <memory>
#include <string>

#include "CNoResourceView.h"
#include "CProcess.h"
#include "LibraryErrors.h"

namespace {

// Turns a four-character code into four characters, highest byte first.
std::string CodeText(uint32_t code)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[size_t(i)] = char((code >> (24 - 8 * i)) & 0xFF);
    return text;
}

} // namespace

CNoResourceView* BuildDefaultControlWindow(CProcess* instance, const uint32_t* meterIds, const uint32_t* clipIds)
{
    ThrowIfNull(instance);
    int16_t controlCount = 0;
    int32_t meterCount = 0;
    int32_t bypass = 0;
    instance->GetNumControls(&controlCount);
    instance->GetNumMeters(&meterCount);
    instance->GetBypassControlIndex(&bypass);
    // A bypass index of 0 means there is no bypass, so no row is dropped. For example, 5 controls
    // with bypass 3 and 2 meters give 4 + 2 = 6 rows, and a height of 6 * 20 + 15 = 135.
    const int rows = (bypass != 0 ? controlCount - 1 : controlCount) + meterCount;

    // The unique_ptr deletes the window if any AddViewFromText call or process query throws. The
    // final release hands ownership to the caller.
    auto window = std::make_unique<CNoResourceView>();
    window->SetSize(400, rows * 20 + 15);
    int16_t y = 10;
    for (int32_t m = 0; m < meterCount; ++m, y = int16_t(y + 20)) {
        // A null id array gives each meter or clip view the id 0.
        window->AddViewFromText("!GainMeterView[('" + CodeText(meterIds ? meterIds[m] : 0) + "') (labels)]", 10, y, 355,
                                15, true);
        window->AddViewFromText("!ClippingView[('" + CodeText(clipIds ? clipIds[m] : 0) + "')()]", 375, y, 15, 15,
                                true);
    }
    for (int32_t index = 1; index <= controlCount; ++index) {
        if (index == bypass)
            continue;
        char name[256] = {};
        int16_t ignored = 0;
        // The name is limited to 17 characters. Each row's views are all placed on the same y.
        instance->GetControlNameWithLimit(index, name, 17, 0x5067544C /* 'PgTL' */, &ignored);
        uint32_t id = 0;
        instance->GetControlID(index, &id);
        // The default of 1 gives a slider when the process leaves the flag unwritten.
        int32_t continuous = 1;
        instance->IsControlContinuous(index, &continuous);
        const std::string code = CodeText(id);
        window->AddViewFromText(
            std::string("!StaticCustomText[('NoID')(center \"") + name +
                "\")(\"FontType\" 21 \"FontSize\" 12 \"FontFace\" 1 kEngraved \"FontColor\" 0 0 0 )]",
            10, y, 100, 15, false);
        if (continuous != 0)
            window->AddViewFromText("!Slider[('NoID') ('" + code + "') ()]", 120, y, 200, 15, true);
        else
            window->AddViewFromText("!TextCustomPopupEditor[('NoID') ('" + code +
                                        "') (\"FontType\" 3 \"FontSize\" 9 \"FontFace\" 0 \"Shadow\" 0)]",
                                    120, y, 200, 18, true);
        window->AddViewFromText("!PictBackgroundTextEditor[('NoID')('" + code +
                                    "') (\"TextColor\" 0 0 0 \"TextSize\" 11 \"TextFont\" \"Helvetica\" \"TextFace\" "
                                    "\"bold\")]",
                                330, y, 60, 18, true);
        y = int16_t(y + 20);
    }
    return window.release();
}
