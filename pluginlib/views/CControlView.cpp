/*
 * Holds a control's value, step count, default, name and host highlight, and keeps a singly linked
 * chain of editors through each editor's next pointer. Highlight changes redraw the editors, while
 * RefreshEditors and InvalidateEditors pass value changes on. AddEditor and RemoveEditor set and
 * clear the chain link and the editor's binding together. The step conversions spread a step index
 * over the value range, with the middle step of an odd count pinned to 0.
 */
#include "CControlView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "CControlEditor.h"
#include "CDAEError.h"
#include "ControlValueMapping.h"
#include "LibraryErrorCodes.h"
#include "ViewDescriptionParser.h"

namespace {
[[noreturn]] void BadGroup()
{
    throw CDAEError(LibraryError::kConsistency);
}

const DescriptionToken* Expect(const DescriptionToken* token, int16_t kind)
{
    // A missing token or a token of the wrong kind ends parsing with the consistency error.
    if (token == nullptr || token->kind != kind)
        BadGroup();
    return token;
}
} // namespace

CControlView::CControlView(uint32_t id) : CCustomView(id)
{
}

CControlView::~CControlView()
{
    RemoveAllEditors();
}

bool CControlView::IsProcessControl()
{
    return false;
}

bool CControlView::IsHighlighted()
{
    return highlighted;
}

void CControlView::GetHighlight(int16_t* state, int16_t* valueOut, uint8_t* text)
{
    if (state != nullptr)
        *state = highlightState;
    if (valueOut != nullptr)
        *valueOut = int16_t(highlightValue);
    if (text != nullptr)
        std::memcpy(text, highlightText, size_t(highlightText[0]) + 1);
}

void CControlView::InitFromDescription(ViewDescriptionParser& parser)
{
    CCustomView::InitFromDescription(parser);
    const DescriptionToken* t = Expect(parser.RequireGroup(), kStringToken);
    SetName(parser.StringValue(t));
    t = Expect(t->next, kIntegerToken);
    stepCount = t->value;
    t = Expect(t->next, kIntegerToken);
    // The value goes through SetValue, so an override sees it; the optional default follows it,
    // and any token after that is an error.
    SetValue(t->value);
    if ((t = t->next) != nullptr) {
        defaultValue = Expect(t, kIntegerToken)->value;
        if (t->next != nullptr)
            BadGroup();
    }
}

int32_t CControlView::GetStepCount()
{
    return stepCount;
}

int32_t CControlView::GetDefaultValue()
{
    return defaultValue;
}

int32_t CControlView::GetValue()
{
    return value;
}

void CControlView::SetValue(int32_t newValue)
{
    value = newValue;
}

void CControlView::GetName(uint8_t* out)
{
    std::memcpy(out, name, size_t(name[0]) + 1);
}

void CControlView::SetName(const uint8_t* text)
{
    // A null name becomes empty; longer names are cut to 63 bytes, which with the length byte
    // fills name[64].
    const uint8_t length = text == nullptr ? 0 : std::min<uint8_t>(text[0], 63);
    name[0] = length;
    if (length > 0)
        std::memcpy(name + 1, text + 1, length);
}

void CControlView::ValueToText(int32_t v, uint8_t* text, int32_t width)
{
    char buffer[16];
    // Only the upper 16 bits are printed: 196608, which is 3 << 16, gives "3".
    const int n = std::snprintf(buffer, sizeof buffer, "%d", int(v >> 16));
    // The length is limited by width and by 255; a negative width gives an empty string.
    const int length = std::max(0, std::min({n, int(width), 255}));
    text[0] = uint8_t(length);
    std::memcpy(text + 1, buffer, size_t(length));
}

int32_t CControlView::TextToValue(const uint8_t*, int32_t* out)
{
    *out = 0;
    return 0;
}

void CControlView::IsKeyAllowed(int16_t, bool* allowed)
{
    *allowed = false;
}

void CControlView::SetHighlighted(bool on)
{
    if (on == highlighted)
        return;
    highlighted = on;
    RedrawEditors();
}

void CControlView::SetHighlight(int16_t state, int16_t newValue, const uint8_t* text)
{
    // The change test reads the old fields before they are overwritten; a change of text alone
    // never triggers a redraw.
    const bool changed = state != highlightState || int32_t(newValue) != highlightValue;
    highlightState = state;
    highlightValue = newValue; // sign-extended
    if (text != nullptr)
        std::memcpy(highlightText, text, size_t(text[0]) + 1);
    else
        highlightText[0] = 0;
    if (changed)
        RedrawEditors();
}

void CControlView::RedrawEditors()
{
    for (CControlEditor* e = firstEditor; e != nullptr; e = e->GetNextEditor())
        e->Redraw(nullptr);
}

void CControlView::AddEditor(CControlEditor* editor)
{
    if (editor == nullptr)
        return;
    if (firstEditor == nullptr) {
        firstEditor = editor;
    } else {
        CControlEditor* last = firstEditor;
        // Walks to the tail so editors stay in the order they were added.
        while (last->GetNextEditor() != nullptr)
            last = last->GetNextEditor();
        last->SetNextEditor(editor);
    }
    editor->SetControlView(this);
    editor->ValueChanged();
    editor->SetNextEditor(nullptr);
}

void CControlView::RemoveEditor(CControlEditor* editor)
{
    if (editor == nullptr)
        return;
    if (firstEditor == editor) {
        firstEditor = editor->GetNextEditor();
    } else {
        for (CControlEditor* e = firstEditor; e != nullptr; e = e->GetNextEditor())
            if (e->GetNextEditor() == editor) {
                e->SetNextEditor(editor->GetNextEditor());
                break;
            }
    }
    // An editor bound to another view keeps that binding; only this view's binding is cleared.
    if (editor->GetControlView() == this)
        editor->SetControlView(nullptr);
    editor->SetNextEditor(nullptr);
}

void CControlView::RemoveAllEditors()
{
    // Each RemoveEditor moves the head on, so the loop ends once the chain is empty.
    while (firstEditor != nullptr)
        RemoveEditor(firstEditor);
}

void CControlView::RefreshEditors()
{
    for (CControlEditor* e = firstEditor; e != nullptr; e = e->GetNextEditor())
        e->ValueChanged();
}

void CControlView::InvalidateEditors()
{
    for (CControlEditor* e = firstEditor; e != nullptr; e = e->GetNextEditor())
        e->ValueInvalidated();
}

int32_t CControlView::StepToValue(int32_t step, int32_t steps)
{
    // Below 2 steps no step maps to a value, and INT32_MIN is returned, the same value a new view
    // starts with.
    if (steps < 2)
        return INT32_MIN;
    // With 5 steps, step 2 is the middle and gives exactly 0; every other step goes through
    // IntToControlValue over 0 to 4.
    if ((steps & 1) != 0 && step == steps / 2)
        return 0;
    return IntToControlValue(step, 0, steps - 1);
}

int32_t CControlView::ValueToStep(int32_t v, int32_t steps)
{
    if (steps < 2)
        return 0;
    // The reverse case: with 5 steps, value 0 gives step 2 without going through the mapping.
    if ((steps & 1) != 0 && v == 0)
        return steps / 2;
    return ControlValueToInt(v, 0, steps - 1);
}

int32_t CControlView::StepToValue(int32_t step)
{
    return StepToValue(step, GetStepCount());
}

int32_t CControlView::ValueToStep(int32_t v)
{
    return ValueToStep(v, GetStepCount());
}
