#pragma once
#include <new>

#include "CTextEditEditor.h"

class CStaticTextView;

/**
 * A control value as text ("TextEditor"): its subview with id 'text' (a
 * static text) shows the control's own formatting of the value; while the
 * editor has focus a field over it edits the text, and a commit (Return,
 * Enter, Tab) has the control read it (the first 30 characters). A text the
 * control rejects, Escape, or a commit without typing shows the current
 * value again. A description names no subviews, so an editor without a
 * 'text' subview makes one over its own rectangle when it is attached.
 * [main thread]
 */
class CTextControlEditor : public CTextEditEditor {
public:
    static constexpr uint32_t kTextViewID = 0x74657874; // 'text'

    CTextControlEditor() = default;

    void EndEditing(bool accept) override;
    void BeginEditing() override;
    /** Makes the 'text' subview when there is none, then the base. */
    void Attach() override;
    /** Subviews first, then the field over them. */
    void DrawArea(const Rect& area) override;
    void AttachSubviews() override;
    void DetachSubviews() override;
    void Draw(const Rect& area) override;
    void ValueChanged() override;

    CStaticTextView* GetTextView() const { return textView; }

    static CPlugInView* Create() { return new (std::nothrow) CTextControlEditor; }

protected:
    void UseTextState(int16_t* savedFont, int16_t* savedSize, int16_t* savedMode, int16_t* savedFace) override;

private:
    CStaticTextView* textView = nullptr;
    RGBColor savedFore;
    RGBColor savedBack;
};
