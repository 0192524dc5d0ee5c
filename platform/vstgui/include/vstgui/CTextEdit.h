#pragma once
#include <utility>

#include "vstgui/CParamDisplay.h"

/** A one-line text field. A click (mouse enabled) or `takeFocus` starts
 *  editing with the caret after the text; a click in the open field moves
 *  the caret. A text set while editing is selected whole, as after
 *  `selectAll`, so that the first typed character replaces it. Typed
 *  characters (any printable Unicode code point; the text is UTF-8, at most
 *  255 bytes) replace the selection or go in at the caret, Backspace/Delete
 *  remove the selection or one character, Left/Right/Home/End move; Return
 *  or Enter ends editing and reports the text to the listener, Escape ends
 *  it keeping the text as it was. */
class CTextEdit : public CParamDisplay {
public:
    CTextEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* text = nullptr,
              CBitmap* background = nullptr, int32_t style = 0);

    void setText(const std::string& text);
    const std::string& getText() const { return text; }
    bool isEditing() const { return editingText; }
    /** Selects the whole text (while editing, typing then replaces it). */
    void selectAll();
    /** The selected bytes [first, second) of the text (empty: the caret). */
    std::pair<size_t, size_t> getSelection() const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;
    void takeFocus() override;
    void looseFocus() override;
    bool wantsFocus() const override { return true; }
    bool isTypeOf(std::string_view name) const override { return name == "CTextEdit" || CParamDisplay::isTypeOf(name); }

protected:
    void finish(bool commit);
    /** Removes the selected text; false when nothing was selected. */
    bool eraseSelection();
    /** Left edge of the drawn text. */
    int32_t textLeft(CDrawContext& context) const;
    /** The text offset nearest to a horizontal frame position. */
    size_t offsetAt(int32_t x) const;

    std::string text;
    std::string before;
    size_t caret = 0;
    size_t anchor = 0; // the other end of the selection (== caret: none)
    bool editingText = false;
};
