/*
 * A single-line text field that edits UTF-8 text in place. Taking focus opens editing and saves
 * the text; keys then move a byte-offset caret and anchor whose span is the selection; Return or
 * Escape ends editing, committing or restoring the saved text. Caret moves, deletions and
 * hit-testing step over UTF-8 continuation bytes, so offsets always land on character boundaries.
 * Only a committed edit notifies the listener, through beginEdit, valueChanged and endEdit.
 */
#include "vstgui/CTextEdit.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "vstgui/CDrawContext.h"
#include "vstgui/CFrame.h"

namespace {

/** The UTF-8 bytes of a typed Unicode character; empty for a control
 *  character or a number that is no character. */
std::string Utf8OfPrintable(int32_t c)
{
    // Refuses C0 controls, DEL and the C1 range, UTF-16 surrogate numbers and anything past
    // U+10FFFF. The rest is encoded in one to four bytes, e.g. 0xE9 gives 0xC3 0xA9.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
        return {};
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | c >> 6);
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | c >> 12);
        bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | c >> 18);
        bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

} // namespace

CTextEdit::CTextEdit(const CRect& s, CControlListener* l, int32_t t, const char* txt, CBitmap* bg, int32_t st)
    : CParamDisplay(s, bg, st)
{
    listener = l;
    tag = t;
    if (txt)
        text = txt;
}

void CTextEdit::setText(const std::string& t)
{
    if (editingText) {
        // A text put in while the user edits is selected, so that typing
        // replaces it instead of landing inside it.
        anchor = 0;
        caret = t.size();
        setDirty(true);
    }
    if (t == text)
        return;
    text = t;
    // Offsets past the new end are pulled back to it; an anchor left outside falls onto the caret.
    if (caret > text.size())
        caret = text.size();
    if (anchor > text.size())
        anchor = caret;
    setDirty(true);
}

void CTextEdit::selectAll()
{
    anchor = 0;
    caret = text.size();
    setDirty(true);
}

std::pair<size_t, size_t> CTextEdit::getSelection() const
{
    return {std::min(anchor, caret), std::max(anchor, caret)};
}

bool CTextEdit::eraseSelection()
{
    const auto [first, last] = getSelection();
    // The selection collapses to its start whether or not it is empty; the result says whether any
    // text went.
    anchor = caret = first;
    if (first == last)
        return false;
    text.erase(first, last - first);
    return true;
}

void CTextEdit::draw(CDrawContext* context)
{
    drawText(context, text, size);
    if (editingText) {
        const int32_t x = textLeft(*context);
        const auto [first, last] = getSelection();
        if (first != last) {
            // The selection as a translucent band over its text.
            const int32_t from = x + context->getStringWidth(text.substr(0, first));
            const int32_t to = x + context->getStringWidth(text.substr(0, last));
            const CColor saved = context->getFillColor();
            context->setFillColor(CColor{52, 101, 164, 110});
            context->fillRect(CRect(from, size.top + 2, to, size.bottom - 2));
            context->setFillColor(saved);
        } else {
            // A caret after the text typed so far.
            const int32_t at = x + context->getStringWidth(text.substr(0, caret));
            context->setFrameColor(fontColor);
            context->moveTo(CPoint(at, size.top + 2));
            context->lineTo(CPoint(at, size.bottom - 3));
        }
    }
    setDirty(false);
}

int32_t CTextEdit::textLeft(CDrawContext& context) const
{
    // Where drawText puts the text's start.
    context.setFont(font);
    // Centered example: left 10, width 100 and text 40 pixels wide give 10 + 30 = 40. The other
    // alignments keep a 2-pixel margin.
    if (horiAlign == kCenterText)
        return size.left + (size.width() - context.getStringWidth(text)) / 2;
    if (horiAlign == kRightText)
        return size.right - 2 - context.getStringWidth(text);
    return size.left + 2;
}

size_t CTextEdit::offsetAt(int32_t x) const
{
    // A 1x1 image surface only provides a context for measuring; the context is scoped so it is
    // gone before the surface is destroyed.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    size_t best = 0;
    {
        CDrawContext measure(probe);
        const int32_t left = textLeft(measure);
        int32_t bestDistance = INT32_MAX;
        // Every character boundary, the end included, is tried, and the one whose prefix width
        // lies nearest x wins; ties keep the earlier offset.
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
                continue; // inside a UTF-8 character
            const int32_t d = std::abs(left + measure.getStringWidth(text.substr(0, i)) - x);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
    }
    cairo_surface_destroy(probe);
    return best;
}

CMouseEventResult CTextEdit::onMouseDown(CPoint& where, const int32_t& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    // Read before focusing, since taking focus sets editingText and would hide whether this click
    // opened the field.
    const bool wasEditing = editingText;
    if (parentFrame)
        parentFrame->setFocusView(this);
    else
        takeFocus();
    if (editingText) {
        // The click that opens the field leaves the caret after the text; one
        // in the open field puts it where it points.
        caret = anchor = wasEditing ? offsetAt(where.h) : text.size();
        setDirty(true);
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus()
{
    if (editingText)
        return;
    editingText = true;
    // This saved text is what Escape brings back.
    before = text;
    caret = anchor = text.size();
    setDirty(true);
}

void CTextEdit::looseFocus()
{
    if (editingText)
        finish(true);
}

void CTextEdit::finish(bool commit)
{
    // Editing ends before the frame's focus is cleared, so a looseFocus reached from there finds
    // nothing to finish.
    editingText = false;
    if (!commit)
        text = before;
    caret = anchor = text.size();
    setDirty(true);
    if (parentFrame && parentFrame->getFocusView() == this)
        parentFrame->setFocusView(nullptr);
    if (commit) {
        beginEdit();
        valueChanged();
        endEdit();
    }
}

int32_t CTextEdit::onKeyDown(VstKeyCode& key)
{
    // -1 leaves the key to others; 1 means it was used.
    if (!editingText)
        return -1;
    switch (key.virt) {
    case VKEY_RETURN:
    case VKEY_ENTER:
        finish(true);
        return 1;
    case VKEY_ESCAPE:
        finish(false);
        return 1;
    case VKEY_BACK:
        if (!eraseSelection() && caret > 0) {
            // Remove one whole UTF-8 character.
            size_t start = caret - 1;
            while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
                --start;
            text.erase(start, caret - start);
            caret = start;
        }
        break;
    case VKEY_DELETE:
        if (!eraseSelection() && caret < text.size()) {
            size_t end = caret + 1;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end;
            text.erase(caret, end - caret);
        }
        break;
    case VKEY_LEFT:
        // Without a selection, the loop steps back one byte and keeps going while it sits on a
        // continuation byte, landing on a character's first byte.
        if (anchor != caret)
            caret = getSelection().first;
        else
            while (caret > 0 && (static_cast<unsigned char>(text[--caret]) & 0xC0) == 0x80) {
            }
        break;
    case VKEY_RIGHT:
        // At the end, text[text.size()] reads the terminating null, which is no continuation byte,
        // so the forward loop stops there.
        if (anchor != caret)
            caret = getSelection().second;
        else
            while (caret < text.size() && (static_cast<unsigned char>(text[++caret]) & 0xC0) == 0x80) {
            }
        break;
    case VKEY_HOME:
        caret = 0;
        break;
    case VKEY_END:
        caret = text.size();
        break;
    default: {
        const std::string typed = Utf8OfPrintable(key.character);
        if (typed.empty())
            return -1;
        const auto [first, last] = getSelection();
        // The limit is 255 bytes after the selection is replaced: 250 bytes with 3 selected plus a
        // 3-byte character makes 250 and is accepted.
        if (text.size() - (last - first) + typed.size() > 255)
            return 1; // full: the key is taken and changes nothing
        eraseSelection();
        text.insert(caret, typed);
        caret += typed.size();
        break;
    }
    }
    // Every key that reaches here collapses the selection onto the caret, so Home, End and the
    // arrows never extend it.
    anchor = caret;
    setDirty(true);
    return 1;
}
