#pragma once
#include "vstgui/CParamDisplay.h"

/** A one-line text field. A click (mouse enabled) or `takeFocus` starts
 *  editing: typed characters are inserted at the caret, Backspace/Delete,
 *  Left/Right/Home/End move; Return or Enter ends editing and reports the
 *  text to the listener, Escape ends it keeping the text as it was. */
class CTextEdit : public CParamDisplay {
public:
    CTextEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* text = nullptr,
              CBitmap* background = nullptr, int32_t style = 0);

    void setText(const std::string& text);
    const std::string& getText() const { return text; }
    bool isEditing() const { return editingText; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;
    void takeFocus() override;
    void looseFocus() override;
    bool wantsFocus() const override { return true; }
    bool isTypeOf(std::string_view name) const override { return name == "CTextEdit" || CParamDisplay::isTypeOf(name); }

protected:
    void finish(bool commit);

    std::string text;
    std::string before;
    size_t caret = 0;
    bool editingText = false;
};
