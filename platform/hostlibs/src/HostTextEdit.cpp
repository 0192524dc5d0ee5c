// Text-editing records and the scrap of the drawing layer.
#include "hostlibs/HostTextEdit.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "DrawingState.h"
#include "PortStyleScope.h"
#include "hostlibs/DigiExt.h"

namespace digiext {

// A TEHandle points straight at one of these. It holds a single line of text whose selection
// offsets stay within the text with selStart never past selEnd. caretShown and caretTicks drive
// the blinking caret.
struct TERecord {
    GrafPtr port = nullptr;
    Rect dest{};
    Rect view{};
    std::string text;
    int32_t selStart = 0;
    int32_t selEnd = 0;
    int16_t justification = kTeFlushDefault;
    int16_t font = 0;
    int16_t size = 0;
    int16_t face = 0;
    RGBColor fore;
    RGBColor back{0xFFFF, 0xFFFF, 0xFFFF};
    bool active = false;
    bool caretShown = false;
    uint32_t caretTicks = 0;
};

namespace {

// An empty optional means nothing was ever put, which GetScrapText tells apart from empty text put
// on purpose.
std::optional<std::string>& Scrap()
{
    static std::optional<std::string> scrap;
    return scrap;
}

/** Runs `body` with the record's port current and its text style set. */
template <typename Body>
void InRecordPort(TEHandle te, Body body)
{
    // The scope restores the port and its style when body returns, so body may change font,
    // colours and mode freely.
    const PortStyleScope scope(te->port);
    TextFont(te->font);
    TextSize(te->size);
    TextFace(te->face);
    TextMode(kSrcOr);
    RGBForeColor(te->fore);
    RGBBackColor(te->back);
    body();
}

int16_t LineLeft(TEHandle te, int width)
{
    const int space = te->dest.right - te->dest.left;
    if (te->justification == kTeCenter)
        return int16_t(te->dest.left + (space - width) / 2);
    if (te->justification == kTeFlushRight)
        return int16_t(te->dest.right - width);
    return te->dest.left;
}

/** Horizontal position of a text offset (one line of text). */
int16_t OffsetToH(TEHandle te, int32_t offset)
{
    // TextWidth measures with whatever port and style are current; every caller here runs inside
    // InRecordPort.
    const int total = TextWidth(te->text.data(), 0, int16_t(te->text.size()));
    return int16_t(LineLeft(te, total) + TextWidth(te->text.data(), 0, int16_t(offset)));
}

int32_t HToOffset(TEHandle te, int16_t h)
{
    const int total = TextWidth(te->text.data(), 0, int16_t(te->text.size()));
    const int left = LineLeft(te, total);
    int32_t best = 0;
    int bestDistance = 1 << 30;
    // Tries every boundary from 0 to the text length and keeps the nearest; the strict less-than
    // sends a tie to the earlier offset.
    for (int32_t i = 0; i <= int32_t(te->text.size()); ++i) {
        const int x = left + TextWidth(te->text.data(), 0, int16_t(i));
        if (std::abs(x - h) < bestDistance) {
            bestDistance = std::abs(x - h);
            best = i;
        }
    }
    return best;
}

void Draw(TEHandle te, const Rect& area)
{
    Rect shown;
    // Nothing is drawn when the area misses the view. Otherwise drawing is clipped to both the
    // port's existing clip and that overlap, and the clip is restored afterwards.
    if (!SectRect(area, te->view, &shown))
        return;
    InRecordPort(te, [&] {
        RgnHandle saved = NewRgn();
        GetClip(saved);
        RgnHandle box = NewRgn();
        RectRgn(box, shown);
        RgnHandle clipped = NewRgn();
        SectRgn(saved, box, clipped);
        SetClip(clipped);
        EraseRect(shown);
        FontInfo fi;
        GetFontInfo(&fi);
        const int lineHeight = fi.ascent + fi.descent;
        // The single line is centred vertically in dest but never starts above dest.top when it is
        // taller than dest.
        const int top = te->dest.top + std::max(0, (te->dest.bottom - te->dest.top - lineHeight) / 2);
        const int baseline = top + fi.ascent;
        // A non-empty selection of an active record is painted as a band before the text, so the
        // text lands on top; the fore colour is then put back for the text.
        if (te->active && te->selStart != te->selEnd) {
            const Rect sel{int16_t(top), OffsetToH(te, te->selStart), int16_t(top + lineHeight),
                           OffsetToH(te, te->selEnd)};
            RGBColor fore;
            GetForeColor(&fore);
            RGBForeColor(RGBColor{0xB5B5, 0xD5D5, 0xFFFF});
            PaintRect(sel);
            RGBForeColor(fore);
        }
        const int total = TextWidth(te->text.data(), 0, int16_t(te->text.size()));
        MoveTo(LineLeft(te, total), int16_t(baseline));
        DrawText(te->text.data(), 0, int16_t(te->text.size()));
        // The caret is a one-pixel bar at the insertion point, drawn only when active, with an
        // empty selection and in the shown blink phase.
        if (te->active && te->selStart == te->selEnd && te->caretShown) {
            const int16_t h = OffsetToH(te, te->selStart);
            PaintRect(Rect{int16_t(top), h, int16_t(top + lineHeight), int16_t(h + 1)});
        }
        SetClip(saved);
        DisposeRgn(clipped);
        DisposeRgn(box);
        DisposeRgn(saved);
    });
}

void Replace(TEHandle te, const std::string& with)
{
    // The selected range is replaced and text beyond 32000 characters is cut off. The caret lands
    // after the inserted text, pulled back to the end if the cut removed that spot.
    const int32_t a = std::min(te->selStart, te->selEnd), b = std::max(te->selStart, te->selEnd);
    te->text.replace(size_t(a), size_t(b - a), with);
    if (te->text.size() > 32000)
        te->text.resize(32000);
    te->selStart = te->selEnd = std::min<int32_t>(a + int32_t(with.size()), int32_t(te->text.size()));
}

} // namespace

TEHandle TENew(const Rect& dest, const Rect& view)
{
    GrafPtr port = nullptr;
    GetPort(&port);
    // Nothing is made without a current port; the record takes that port with its current font,
    // size, face and colours.
    if (port == nullptr)
        return nullptr;
    auto* te = new (std::nothrow) TERecord;
    if (te == nullptr)
        return nullptr;
    te->port = port;
    te->dest = dest;
    te->view = view;
    te->font = GetPortTextFont(port);
    te->size = GetPortTextSize(port);
    te->face = GetPortTextFace(port);
    GetForeColor(&te->fore);
    GetBackColor(&te->back);
    return te;
}

void TEDispose(TEHandle te)
{
    delete te;
}

void TESetText(const char* text, int32_t length, TEHandle te)
{
    if (te == nullptr)
        return;
    // A null text gives empty text and a negative length counts as 0; the caret goes to the end.
    te->text.assign(text ? text : "", text ? size_t(std::max(length, 0)) : 0);
    te->selStart = te->selEnd = int32_t(te->text.size());
}

int32_t TEGetText(TEHandle te, char* out, int32_t max)
{
    if (te == nullptr)
        return 0;
    // Copies at most max bytes with no terminator and returns the full length, so a null buffer
    // can be used to ask for the size.
    if (out != nullptr && max > 0)
        std::copy_n(te->text.data(), std::min<size_t>(size_t(max), te->text.size()), out);
    return int32_t(te->text.size());
}

void TESetSelect(int32_t start, int32_t end, TEHandle te)
{
    if (te == nullptr)
        return;
    const int32_t n = int32_t(te->text.size());
    // Both ends are clamped to the text and swapped if reversed; (9, 2) on 5 characters gives
    // 2..5.
    te->selStart = std::clamp(start, 0, n);
    te->selEnd = std::clamp(end, 0, n);
    if (te->selEnd < te->selStart)
        std::swap(te->selStart, te->selEnd);
}

void TEGetSelection(TEHandle te, int32_t* start, int32_t* end)
{
    if (start)
        *start = te ? te->selStart : 0;
    if (end)
        *end = te ? te->selEnd : 0;
}

void TEKey(uint8_t character, TEHandle te)
{
    if (te == nullptr)
        return;
    // Code 8 deletes the selection, or the character before the caret when there is none. 28 and
    // 29 move the caret one place left or right, or collapse a range onto its start or end. 13
    // inserts a carriage return, and other codes from 32 up except 127 insert themselves.
    switch (character) {
    case 8:
        if (te->selStart == te->selEnd && te->selStart > 0)
            --te->selStart;
        Replace(te, std::string());
        break;
    case 28:
        te->selStart = te->selEnd = std::max(0, (te->selStart == te->selEnd ? te->selStart - 1 : te->selStart));
        break;
    case 29:
        te->selStart = te->selEnd =
            std::min(int32_t(te->text.size()), te->selStart == te->selEnd ? te->selEnd + 1 : te->selEnd);
        break;
    case 13:
        Replace(te, std::string(1, '\r'));
        break;
    default:
        if (character >= 32 && character != 127)
            Replace(te, std::string(1, char(character)));
        break;
    }
    te->caretShown = true;
}

void TEInsert(const char* text, int32_t length, TEHandle te)
{
    if (te == nullptr || text == nullptr || length <= 0)
        return;
    Replace(te, std::string(text, size_t(length)));
}

void TEClick(Point where, bool extend, TEHandle te)
{
    if (te == nullptr)
        return;
    int32_t offset = 0;
    InRecordPort(te, [&] { offset = HToOffset(te, where.h); });
    if (extend)
        te->selEnd = offset;
    else
        te->selStart = te->selEnd = offset;
    if (te->selEnd < te->selStart)
        std::swap(te->selStart, te->selEnd);
}

void TEIdle(TEHandle te)
{
    // Blinks only an active record with an empty selection, at most once per 30 ticks; the
    // unsigned difference still gives the right gap after the tick counter wraps.
    if (te == nullptr || !te->active || te->selStart != te->selEnd)
        return;
    const uint32_t now = TickCount();
    if (now - te->caretTicks < 30)
        return;
    te->caretTicks = now;
    te->caretShown = !te->caretShown;
    Draw(te, te->view);
}

bool TECaretShown(TEHandle te)
{
    return te != nullptr && te->active && te->selStart == te->selEnd && te->caretShown;
}

void TEActivate(TEHandle te)
{
    if (te == nullptr)
        return;
    te->active = true;
    te->caretShown = true;
    Draw(te, te->view);
}

void TEDeactivate(TEHandle te)
{
    if (te == nullptr)
        return;
    te->active = false;
    Draw(te, te->view);
}

bool TEIsActive(TEHandle te)
{
    return te != nullptr && te->active;
}

void TEUpdate(const Rect& area, TEHandle te)
{
    if (te != nullptr)
        Draw(te, area);
}

void TESetAlignment(int16_t justification, TEHandle te)
{
    if (te != nullptr)
        te->justification = justification;
}

int32_t GetScrapText(char* out, int32_t max)
{
    const auto& scrap = Scrap();
    if (!scrap)
        return -102;
    // Like TEGetText, copies at most max bytes without a terminator and returns the full length.
    if (out != nullptr && max > 0)
        std::copy_n(scrap->data(), std::min<size_t>(size_t(max), scrap->size()), out);
    return int32_t(scrap->size());
}

void PutScrapText(const char* text, int32_t length)
{
    // A null text stores an empty scrap rather than none, so GetScrapText then returns 0.
    Scrap() = std::string(text ? text : "", text ? size_t(std::max(length, 0)) : 0);
}

} // namespace digiext
