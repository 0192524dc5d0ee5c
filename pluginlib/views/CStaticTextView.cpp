/*
 * Holds a length-prefixed text of up to 255 bytes and draws it in the view's box, line by line,
 * with the stored justification. InitFromDescription sets the justification and the text, and
 * SetText stores a new text and redraws only when it differs. Draw erases and then calls DrawText,
 * which swaps in this view's colours and font state and hands the text to DrawTextInRect. When a
 * subclass accepts focus, a click begins editing in a host text-edit record made over GetTextRect.
 * Keys, clicks and idle calls then go to that record, and EndEditing copies its text back through
 * SetText and disposes of it.
 */
#include "CStaticTextView.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "PortTextState.h"
#include "ViewDescriptionParser.h"
#include "ViewRegistry.h"

namespace {

// The character HandleKey compares with the pressed key, together with 'V', for an option-key
// paste.
constexpr int16_t kOptionKeyCharacterV = 'v';
} // namespace

CStaticTextView::~CStaticTextView()
{
    // A record left over from an edit in progress is disposed of with the view.
    if (edit != nullptr)
        digiext::TEDispose(edit);
}

void CStaticTextView::InitFromDescription(ViewDescriptionParser& parser)
{
    CCustomView::InitFromDescription(parser);
    // Both are reset before parsing, so a description without them gives an empty text with
    // justification 0.
    justification = 0;
    text[0] = 0;
    const DescriptionToken* t = nullptr;
    // With no further group, those defaults stay.
    if (!parser.NextGroup(&t))
        return;
    for (; t != nullptr; t = t->next) {
        // Each option replaces the justification, so the last one wins; each string replaces the
        // text, so the last string stays. Any other token kind or option is a description error.
        if (t->kind == kOptionToken) {
            switch (t->value) {
            case ViewRegistry::kLeft:
                justification = digiext::kTeFlushLeft;
                break;
            case ViewRegistry::kRight:
                justification = digiext::kTeFlushRight;
                break;
            case ViewRegistry::kCenter:
                justification = digiext::kTeCenter;
                break;
            case ViewRegistry::kDefault:
                justification = digiext::kTeFlushDefault;
                break;
            default:
                throw CDAEError(LibraryError::kConsistency);
            }
        } else if (t->kind == kStringToken) {
            SetText(parser.StringValue(t));
        } else {
            throw CDAEError(LibraryError::kConsistency);
        }
    }
}

void CStaticTextView::SetText(const uint8_t* shortText)
{
    // A null string clears the text.
    if (shortText == nullptr)
        SetText("", 0);
    else
        SetText(reinterpret_cast<const char*>(shortText + 1), shortText[0]);
}

void CStaticTextView::SetText(const char* newText, int32_t length)
{
    // For example, 300 becomes 255 and a negative length becomes 0.
    length = std::clamp<int32_t>(length, 0, 255);
    // The same length and the same bytes mean nothing is stored and nothing is redrawn.
    if (text[0] == length && std::memcmp(text + 1, newText, size_t(length)) == 0)
        return;
    text[0] = uint8_t(length);
    if (length > 0)
        std::memcpy(text + 1, newText, size_t(length));
    // Redrawn only while the view is in a window.
    if (GetWindow() != nullptr) {
        Rect r{};
        GetRect(&r);
        Redraw(&r);
    }
}

void CStaticTextView::GetText(uint8_t* out) const
{
    // Copies the length byte plus that many characters, so out must hold up to 256 bytes.
    std::memcpy(out, text, size_t(text[0]) + 1);
}

int16_t CStaticTextView::GetFontNumber()
{
    return 3;
}

int16_t CStaticTextView::GetFontSize()
{
    return 9;
}

int16_t CStaticTextView::GetFontStyle()
{
    return 0;
}

void CStaticTextView::GetTextRect(Rect* r)
{
    // The insets come first. A band taller than 11 then moves down by half the extra plus 1, and
    // its top finally rises by 2. For example, 0..30 becomes 3..27 (height 24), then moves down 7
    // to 10..34, then the top becomes 8.
    r->top = int16_t(r->top + 3);
    r->bottom = int16_t(r->bottom - 3);
    r->left = int16_t(r->left + 1);
    r->right = int16_t(r->right - 3);
    const int32_t height = r->bottom - r->top;
    if (height > 11) {
        const int16_t down = int16_t((height - 11) / 2 + 1);
        r->top = int16_t(r->top + down);
        r->bottom = int16_t(r->bottom + down);
    }
    r->top = int16_t(r->top - 2);
}

void CStaticTextView::GetClipboardText(uint8_t* out)
{
    char buffer[255];
    // At most 255 bytes are asked for, and the count is clamped so a negative result gives an
    // empty string.
    const int32_t n = digiext::GetScrapText(buffer, 255);
    const int32_t length = std::clamp<int32_t>(n, 0, 255);
    out[0] = uint8_t(length);
    std::memcpy(out + 1, buffer, size_t(length));
}

void CStaticTextView::GetForeColor(RGBColor* colour)
{
    CPlugInView* owner = GetOwner();
    // The highlight colours apply only when the view is highlighted and hilited and its owner, if
    // any, is enabled.
    if ((owner == nullptr || owner->IsEnabled()) && IsHighlighted() && IsHilited()) {
        int16_t state = 0, value = 0;
        GetHighlight(&state, &value, nullptr);
        // Highlight states 0, 1, 2 and 3 map to schemes 2, 5, 3 and 6; any other state falls back
        // to the base colour.
        const int16_t scheme = state == 0 ? 2 : state == 1 ? 5 : state == 2 ? 3 : state == 3 ? 6 : -100;
        if (scheme != -100) {
            *colour = SchemeColour(scheme, 4);
            return;
        }
        CCustomView::GetForeColor(colour);
        return;
    }
    // Own schemes 1 and 4 get fixed colours; every other scheme uses the base colour.
    if (GetOwnColorScheme() == 1)
        *colour = RGBColor{0x0000, 0x6666, 0xFFFF};
    else if (GetOwnColorScheme() == 4)
        *colour = RGBColor{0x0000, 0x0000, 0xAAAA};
    else
        CCustomView::GetForeColor(colour);
}

void CStaticTextView::Draw(const Rect& area)
{
    EraseBackground(area);
    DrawText();
}

void CStaticTextView::DrawText()
{
    Rect r{};
    GetRect(&r);
    // The text is drawn inside a 3-pixel inset on every side, not in the rectangle GetTextRect
    // gives for editing.
    digiext::InsetRect(&r, 3, 3);
    RGBColor fore{}, back{}, wantFore{}, wantBack{};
    // The port's colours are saved and put back after drawing.
    digiext::GetForeColor(&fore);
    digiext::GetBackColor(&back);
    GetForeColor(&wantFore);
    GetBackColor(&wantBack);
    digiext::RGBForeColor(wantFore);
    digiext::RGBBackColor(wantBack);
    {
        // Scoped so the text state ends before the colours are restored.
        PortTextState state(GetFontNumber(), GetFontSize(), GetFontStyle(), digiext::kSrcOr);
        DrawTextInRect(reinterpret_cast<const char*>(text + 1), text[0], r, justification);
    }
    digiext::RGBForeColor(fore);
    digiext::RGBBackColor(back);
}

void CStaticTextView::DrawTextInRect(const char* s, int32_t length, const Rect& rect, int16_t just)
{
    digiext::FontInfo info{};
    digiext::GetFontInfo(&info);
    const int32_t lineHeight = info.ascent + info.descent + info.leading;
    // A line height of zero or less draws nothing.
    if (lineHeight <= 0)
        return;
    // Counts the whole lines that fit in the height less 2; for example, a height of 30 with lines
    // of 11 gives 2 lines.
    const int32_t lines = (rect.bottom - rect.top - 2) / lineHeight;
    // A box lower than a line, or than a line and the 2 spare pixels, is
    // left to the host's text box: counted in whole lines it would show
    // nothing at all.
    if (lines < 1) {
        digiext::TETextBox(s, length, rect, just);
        return;
    }
    int32_t at = 0;
    // Each pass draws one line, up to the next CR or LF. Text beyond the counted lines is not
    // drawn.
    for (int32_t line = 0; line < lines && at < length; ++line) {
        int32_t end = at;
        while (end < length && s[end] != '\r' && s[end] != '\n')
            ++end;
        const int32_t next = end < length ? end + 1 : end; // the break belongs to its line
        int32_t count = end - at;
        Rect band = rect;
        band.top = int16_t(rect.top + line * lineHeight);
        band.bottom = int16_t(band.top + lineHeight);
        const int32_t width = band.right - band.left;
        int32_t textWidth = digiext::TextWidth(s, int16_t(at), int16_t(count));
        // An overlong line loses one character at a time from its end until it fits, keeping at
        // least one. A single character wider than the band is then not drawn, though its band is
        // still erased.
        while (textWidth > width && count > 1) {
            --count;
            textWidth = digiext::TextWidth(s, int16_t(at), int16_t(count));
        }
        digiext::EraseRect(band);
        if (textWidth <= width && count > 0) {
            // Right justification shifts by the whole slack and centred by half; for example,
            // width 100 with text 60 centres at 20. Left and default start at band.left.
            const int32_t slack = width - textWidth;
            int32_t left = 0;
            if (just == digiext::kTeFlushRight)
                left = slack;
            else if (just == digiext::kTeCenter)
                left = slack / 2;
            // The baseline sits at the band's bottom less the font's descent.
            digiext::MoveTo(int16_t(band.left + left), int16_t(band.bottom - info.descent));
            digiext::DrawText(s, int16_t(at), int16_t(count));
        }
        at = next;
    }
}

void CStaticTextView::BeginEditing()
{
    // Nothing happens when editing is already under way or when the view is in no window.
    if (edit != nullptr || GetWindow() == nullptr)
        return;
    // The record is made inside a drawing bracket, and the catch ends that bracket before
    // rethrowing if a call throws.
    BeginDrawing(nullptr);
    try {
        Rect r{};
        GetRect(&r);
        GetTextRect(&r);
        // The port's colours are kept in fields for EndEditing to restore.
        digiext::GetForeColor(&savedFore);
        digiext::GetBackColor(&savedBack);
        digiext::ForeColor(digiext::kBlackColor);
        digiext::BackColor(digiext::kWhiteColor);
        edit = digiext::TENew(r, r);
        if (edit != nullptr)
            digiext::TESetAlignment(justification, edit);
    } catch (...) {
        EndDrawing();
        throw;
    }
    EndDrawing();
    // The view is hilited and redrawn before the record gets the text; the whole text is then
    // selected and the record activated.
    SetHilite(true);
    Redraw(nullptr);
    if (edit != nullptr) {
        digiext::TESetText(reinterpret_cast<const char*>(text + 1), text[0], edit);
        digiext::TESetSelect(0, text[0], edit);
        digiext::TEActivate(edit);
    }
}

void CStaticTextView::EndEditing(bool)
{
    if (edit == nullptr)
        return;
    // With no window, the record is dropped without its text being read, and the saved colours are
    // not put back.
    if (GetWindow() == nullptr) {
        SetHilite(false);
        digiext::TEDispose(edit);
        edit = nullptr;
        return;
    }
    // At most 254 characters are read back.
    char buffer[254];
    const int32_t full = digiext::TEGetText(edit, buffer, 254);
    const int32_t length = std::min<int32_t>(full, 254);
    digiext::TEDeactivate(edit);
    digiext::TEDispose(edit);
    edit = nullptr;
    digiext::RGBForeColor(savedFore);
    digiext::RGBBackColor(savedBack);
    SetHilite(false);
    // Whatever the accept argument, the record's text becomes the view's text; SetText redraws
    // only if it changed.
    SetText(buffer, length);
}

void CStaticTextView::HandleKey(int16_t character, bool* handled)
{
    *handled = false;
    if (edit == nullptr)
        return;
    // With option held, v or V inserts the scrap text and clears changed; any other key goes to
    // the record drawn black on white and sets changed.
    if ((character == kOptionKeyCharacterV || character == 'V') && IsOptionKeyDown()) {
        uint8_t paste[256];
        GetClipboardText(paste);
        digiext::TEInsert(reinterpret_cast<const char*>(paste + 1), paste[0], edit);
        changed = false;
    } else {
        digiext::ForeColor(digiext::kBlackColor);
        digiext::BackColor(digiext::kWhiteColor);
        digiext::TEKey(uint8_t(character), edit);
        changed = true;
    }
    Rect visible{};
    GetVisibleRect(&visible);
    // The visible part is updated after either path, and the key is then reported as handled.
    digiext::TEUpdate(visible, edit);
    *handled = true;
}

void CStaticTextView::TrackClick(const EventRecord& event, bool synthetic)
{
    // A view that refuses focus acts as the base. Otherwise a click goes to the live record, or
    // starts editing if the view is active.
    if (!AcceptsFocus()) {
        CCustomView::TrackClick(event, synthetic);
        return;
    }
    if (edit != nullptr)
        digiext::TEClick(event.where, (event.modifiers & digiext::kShiftModifier) != 0, edit);
    else if (IsActive())
        BeginEditing();
}

void CStaticTextView::Idle(int32_t argument)
{
    CCustomView::Idle(argument);
    if (edit != nullptr)
        digiext::TEIdle(edit);
}

void CStaticTextView::Activate()
{
    CCustomView::Activate();
    // Redrawn while editing so the record's area reflects the new state.
    if (edit != nullptr)
        Redraw(nullptr);
}

void CStaticTextView::Deactivate()
{
    CCustomView::Deactivate();
    if (edit != nullptr)
        Redraw(nullptr);
}
