/*
 * Shows a control's value as text in a 'text' static-text subview and edits it in a host text-edit
 * record laid over that subview. Attach makes the subview when it is missing, AttachSubviews
 * caches it in textView and sizes it to this editor, and DetachSubviews clears the pointer.
 * BeginEditing fills the record with the subview's text. EndEditing reads at most 30 characters
 * back and asks the control view to parse them, setting the value on success and otherwise showing
 * the current value again. ValueChanged rewrites the subview, and the record while editing, from
 * the control's formatting of the value.
 */
#include "CTextControlEditor.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CControlView.h"
#include "CDAEError.h"
#include "CStaticTextView.h"
#include "LibraryErrorCodes.h"

namespace {
// The most characters read from the field at a commit; this also sizes the buffers.
constexpr int32_t kCommittedCharacters = 30;

// A drawing bracket that closes however the block ends.
class Drawing {
public:
    // Pairs BeginDrawing with EndDrawing by scope; copying is deleted so one bracket cannot end
    // twice.
    Drawing(CPlugInView& view, const Rect* area) : view(view) { view.BeginDrawing(area); }
    ~Drawing() { view.EndDrawing(); }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

private:
    CPlugInView& view;
};
} // namespace

void CTextControlEditor::UseTextState(int16_t* font, int16_t* size, int16_t* mode, int16_t* face)
{
    // The base sets the XOR mode and its font first, then the subview's font, size and style
    // replace those.
    CTextEditEditor::UseTextState(font, size, mode, face);
    if (textView != nullptr) {
        digiext::TextFont(textView->GetFontNumber());
        digiext::TextSize(textView->GetFontSize());
        digiext::TextFace(textView->GetFontStyle());
    }
}

void CTextControlEditor::Attach()
{
    // A subview already carrying this id is kept; only when there is none is one made, centred and
    // covering this editor.
    if (FindViewByID(kTextViewID) == nullptr) {
        auto* view = static_cast<CStaticTextView*>(CStaticTextView::Create());
        if (view == nullptr)
            throw CDAEError(LibraryError::kNullObject);
        view->SetID(kTextViewID);
        view->SetJustification(digiext::kTeCenter);
        Rect r{};
        GetRect(&r);
        view->SetRect(r);
        AddSubview(view, false);
        view->Open();
    }
    CTextEditEditor::Attach();
}

void CTextControlEditor::AttachSubviews()
{
    // A subview with this id that is not a static text leaves textView null, and BeginEditing then
    // refuses to start.
    textView = dynamic_cast<CStaticTextView*>(FindViewByID(kTextViewID));
    if (textView != nullptr) {
        Rect r{};
        GetRect(&r);
        textView->SetRect(r);
    }
    CTextEditEditor::AttachSubviews();
}

void CTextControlEditor::DetachSubviews()
{
    textView = nullptr;
    CTextEditEditor::DetachSubviews();
}

void CTextControlEditor::Draw(const Rect& area)
{
    // Only the field draws here, and only while active; the subviews are drawn by DrawArea.
    if (record != nullptr && IsActive())
        WithTextState([&] { digiext::TEUpdate(area, record); });
}

void CTextControlEditor::DrawArea(const Rect& area)
{
    // Each child draws the part of the area it overlaps, and the field is drawn last, over them.
    for (CPlugInView* v = GetFirstChild(); v != nullptr; v = v->GetNextSibling()) {
        Rect r{}, meet{};
        v->GetRect(&r);
        if (digiext::SectRect(r, area, &meet))
            v->DrawArea(meet);
    }
    Draw(area);
}

void CTextControlEditor::BeginEditing()
{
    // Editing needs no record yet, a text subview and a window.
    if (record != nullptr || textView == nullptr || GetWindow() == nullptr)
        return;
    {
        // The first bracket creates the record in the text state, flush right, over the subview's
        // text rectangle taken from this editor's visible rectangle.
        Drawing drawing(*this, nullptr);
        Rect field{};
        GetVisibleRect(&field);
        textView->GetTextRect(&field);
        digiext::GetForeColor(&savedFore);
        digiext::GetBackColor(&savedBack);
        digiext::ForeColor(digiext::kBlackColor);
        digiext::BackColor(digiext::kWhiteColor);
        WithTextState([&] {
            record = digiext::TENew(field, field);
            if (record != nullptr)
                digiext::TESetAlignment(digiext::kTeFlushRight, record);
        });
    }
    // If TENew fails, editing does not start and nothing is hilited.
    if (record == nullptr)
        return;
    textView->SetHilite(true);
    Redraw(nullptr);
    {
        Drawing drawing(*this, nullptr);
        WithTextState([&] {
            uint8_t current[256];
            textView->GetText(current);
            digiext::TESetText(reinterpret_cast<const char*>(current + 1), current[0], record);
            digiext::TESetSelect(0, current[0], record);
            Rect visible{};
            GetVisibleRect(&visible);
            digiext::TEUpdate(visible, record);
            digiext::TEActivate(record);
        });
    }
    // Cleared so a commit without typing keeps the current value.
    edited = false;
}

void CTextControlEditor::EndEditing(bool accept)
{
    // Checked before the record, so a detached editor disposes of it without restoring colours or
    // touching the subview.
    if (GetWindow() == nullptr) {
        // Detached: nothing can be drawn; the record just goes.
        DisposeRecord();
        return;
    }
    if (record == nullptr)
        return;
    bool accepted = false;
    int32_t value = 0;
    CControlView* view = GetControlView();
    // The text is parsed only for an accepting commit after typing, with a control view and a
    // non-empty text; TextToValue returning 0 counts as success.
    if (accept && edited && view != nullptr) {
        char buffer[kCommittedCharacters];
        const int32_t full = digiext::TEGetText(record, buffer, kCommittedCharacters);
        // For example, 45 typed characters are read as 30.
        const int32_t length = std::min(full, kCommittedCharacters);
        if (length > 0) {
            uint8_t shortText[kCommittedCharacters + 1];
            shortText[0] = uint8_t(length);
            std::memcpy(shortText + 1, buffer, size_t(length));
            accepted = view->TextToValue(shortText, &value) == 0;
        }
    }
    DisposeRecord();
    digiext::RGBForeColor(savedFore);
    digiext::RGBBackColor(savedBack);
    if (textView != nullptr)
        textView->SetHilite(false);
    // A rejected or skipped commit calls ValueChanged, which puts the current value's text back.
    if (accepted)
        SetValue(value);
    else
        ValueChanged();
}

void CTextControlEditor::ValueChanged()
{
    if (textView == nullptr)
        return;
    // Zeroed, so without a control view the wanted text is empty.
    uint8_t wanted[256] = {};
    if (CControlView* view = GetControlView())
        view->ValueToText(GetValue(), wanted, 255);
    uint8_t shown[256];
    textView->GetText(shown);
    // Text already showing the value leaves the subview and the record untouched.
    if (shown[0] == wanted[0] && std::memcmp(shown + 1, wanted + 1, wanted[0]) == 0)
        return;
    textView->SetText(wanted);
    // While editing in a window, the record gets the same text, fully selected and drawn black on
    // white.
    if (record != nullptr && GetWindow() != nullptr) {
        Drawing drawing(*this, nullptr);
        WithRecordDrawing([&] {
            digiext::TESetText(reinterpret_cast<const char*>(wanted + 1), wanted[0], record);
            digiext::TESetSelect(0, wanted[0], record);
            Rect visible{};
            GetVisibleRect(&visible);
            digiext::TEUpdate(visible, record);
        });
    }
}
