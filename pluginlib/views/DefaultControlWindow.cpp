/*
 * Builds a resource-less control window from text view descriptions. It adds one row per meter
 * pair, then one row per control except the bypass: a name, a slider or text pop-up, and a text
 * editor. Four-character codes pass through CodeText and names through QuotedText before being
 * placed in the descriptions. The window is held in a unique_ptr until every view is added, so an
 * exception deletes it.
 */
#include "DefaultControlWindow.h"

#include <memory>
#include <string>

#include "CDAEError.h"
#include "CNoResourceView.h"
#include "CProcess.h"
#include "LibraryErrorCodes.h"
#include "platform/FourCC.h"

namespace {

constexpr int16_t kWidth = 400;
constexpr int16_t kRowHeight = 20;
constexpr int16_t kFirstRow = 10;
constexpr int32_t kNameLength = 17;

// A four-character code as description text: its characters from the high
// byte down, the way the description reads them back.
std::string CodeText(uint32_t code)
{
    std::string out;
    // Emits the high byte first, so a code built from 'G','a','i','n' reads back as Gain. An
    // apostrophe or backslash gets a backslash in front.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((code >> shift) & 0xFF);
        if (c == '\'' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// A name inside double quotes: a backslash is escaped; a double quote, which
// no escape can carry, becomes an apostrophe.
std::string QuotedText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\'";
        else
            out.push_back(c);
    }
    return out;
}

} // namespace

CNoResourceView* BuildDefaultControlWindow(CProcess* instance, const uint32_t* meterIds, const uint32_t* clipIds)
{
    if (instance == nullptr)
        throw CDAEError(LibraryError::kNullObject);
    int16_t controls = 0;
    int32_t meters = 0, bypass = 0;
    instance->GetNumControls(&controls);
    instance->GetNumMeters(&meters);
    instance->GetBypassControlIndex(&bypass);
    // If either id array is null, no meter rows are made.
    if (meterIds == nullptr || clipIds == nullptr)
        meters = 0;
    // A nonzero bypass index removes one control row. For example, 5 controls with bypass 3 and 2
    // meters give 6 rows and a height of 6 * 20 + 15 = 135.
    const int32_t rows = (bypass != 0 ? controls - 1 : controls) + meters;
    auto window = std::make_unique<CNoResourceView>(kWidth, rows * kRowHeight + 15);
    int16_t y = kFirstRow;
    for (int32_t m = 0; m < meters; ++m, y = int16_t(y + kRowHeight)) {
        window->AddViewFromText("!GainMeterView[('" + CodeText(meterIds[m]) + "') (labels)]", 10, y, 355, 15, true);
        window->AddViewFromText("!ClippingView[('" + CodeText(clipIds[m]) + "')()]", 375, y, 15, 15, true);
    }
    // Control indices are 1-based. y advances only for rows actually added, so the skipped bypass
    // leaves no gap.
    for (int32_t index = 1; index <= controls; ++index) {
        if (index == bypass)
            continue;
        // Holds 17 name characters plus a terminator, zero-filled.
        char name[kNameLength + 1] = {};
        int16_t unused = 0;
        instance->GetControlNameWithLimit(index, name, kNameLength, kg::FourCC("PgTL"), &unused);
        uint32_t id = 0;
        instance->GetControlID(index, &id);
        // Starts at 1, so a control stays a slider if the call leaves the value unchanged.
        int32_t continuous = 1;
        instance->IsControlContinuous(index, &continuous);
        const std::string code = CodeText(id);
        window->AddViewFromText("!StaticCustomText[('NoID')(center \"" + QuotedText(name) +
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
        y = int16_t(y + kRowHeight);
    }
    // Hands ownership to the caller only after all views are added.
    return window.release();
}
