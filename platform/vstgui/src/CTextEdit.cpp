#include "vstgui/CTextEdit.h"

#include "vstgui/CDrawContext.h"
#include "vstgui/CFrame.h"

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
    if (t == text)
        return;
    text = t;
    if (caret > text.size())
        caret = text.size();
    setDirty(true);
}

void CTextEdit::draw(CDrawContext* context)
{
    drawText(context, text, size);
    if (editingText) {
        // A caret after the text typed so far.
        context->setFont(font);
        const int32_t before = context->getStringWidth(text.substr(0, caret));
        int32_t x = size.left + 2;
        if (horiAlign == kCenterText)
            x = size.left + (size.width() - context->getStringWidth(text)) / 2;
        else if (horiAlign == kRightText)
            x = size.right - 2 - context->getStringWidth(text);
        x += before;
        context->setFrameColor(fontColor);
        context->moveTo(CPoint(x, size.top + 2));
        context->lineTo(CPoint(x, size.bottom - 3));
    }
    setDirty(false);
}

CMouseEventResult CTextEdit::onMouseDown(CPoint&, const int32_t& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    if (parentFrame)
        parentFrame->setFocusView(this);
    else
        takeFocus();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus()
{
    if (editingText)
        return;
    editingText = true;
    before = text;
    caret = text.size();
    setDirty(true);
}

void CTextEdit::looseFocus()
{
    if (editingText)
        finish(true);
}

void CTextEdit::finish(bool commit)
{
    editingText = false;
    if (!commit)
        text = before;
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
        if (caret > 0) {
            // Remove one whole UTF-8 character.
            size_t start = caret - 1;
            while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
                --start;
            text.erase(start, caret - start);
            caret = start;
        }
        break;
    case VKEY_DELETE:
        if (caret < text.size()) {
            size_t end = caret + 1;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end;
            text.erase(caret, end - caret);
        }
        break;
    case VKEY_LEFT:
        while (caret > 0 && (static_cast<unsigned char>(text[--caret]) & 0xC0) == 0x80) {
        }
        break;
    case VKEY_RIGHT:
        while (caret < text.size() && (static_cast<unsigned char>(text[++caret]) & 0xC0) == 0x80) {
        }
        break;
    case VKEY_HOME:
        caret = 0;
        break;
    case VKEY_END:
        caret = text.size();
        break;
    default:
        if (key.character >= 0x20 && key.character < 0x7f && text.size() < 255) {
            text.insert(caret, 1, static_cast<char>(key.character));
            ++caret;
        } else {
            return -1;
        }
        break;
    }
    setDirty(true);
    return 1;
}
