/*
 * Base for control editors that edit a value as text in a host text-edit record held in record.
 * Keys the control view allows go to the record inside WithRecordDrawing and set edited. The up
 * and down arrows instead step the control's discrete value, with reverse swapping them, and clear
 * edited. Each record use here is wrapped in UseTextState and RestoreTextState. Subclasses create
 * the record in BeginEditing, and DisposeRecord, called from EndEditing or the destructor,
 * releases it.
 */
#include "CTextEditEditor.h"

#include "CControlView.h"
#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "ViewDescriptionParser.h"
#include "ViewRegistry.h"

CTextEditEditor::CTextEditEditor() = default;

CTextEditEditor::~CTextEditEditor()
{
    DisposeRecord();
}

void CTextEditEditor::InitFromDescription(ViewDescriptionParser& parser)
{
    CCustomView::InitFromDescription(parser);
    // A four-character token becomes the control id and a reverse option sets reverse; anything
    // else is an error, and an empty group changes nothing.
    for (const DescriptionToken* t = parser.RequireGroup(); t != nullptr; t = t->next) {
        if (t->kind == kFourCharToken)
            SetControlID(uint32_t(t->value));
        else if (t->kind == kOptionToken && t->value == ViewRegistry::kReverse)
            reverse = true;
        else
            throw CDAEError(LibraryError::kConsistency);
    }
}

void CTextEditEditor::UseTextState(int16_t* font, int16_t* size, int16_t* mode, int16_t* face)
{
    digiext::GrafPtr port = nullptr;
    // Hands the port's current font, size, mode and face back for RestoreTextState, then sets the
    // record's own mode, font and size.
    digiext::GetPort(&port);
    *font = digiext::GetPortTextFont(port);
    *size = digiext::GetPortTextSize(port);
    *mode = digiext::GetPortTextMode(port);
    *face = digiext::GetPortTextFace(port);
    digiext::TextMode(digiext::kSrcXor);
    digiext::TextFont(3);
    digiext::TextSize(9);
}

void CTextEditEditor::RestoreTextState(int16_t font, int16_t size, int16_t mode, int16_t face)
{
    digiext::TextFont(font);
    digiext::TextSize(size);
    digiext::TextMode(mode);
    digiext::TextFace(face);
}

void CTextEditEditor::DisposeRecord()
{
    // Safe to call twice; clearing record also makes IsEditing false.
    if (record == nullptr)
        return;
    digiext::TEDeactivate(record);
    digiext::TEDispose(record);
    record = nullptr;
}

void CTextEditEditor::Activate()
{
    CControlEditor::Activate();
    // Redrawn while editing so the record's area reflects the new state.
    if (record != nullptr)
        Redraw(nullptr);
}

void CTextEditEditor::Deactivate()
{
    CControlEditor::Deactivate();
    if (record != nullptr)
        Redraw(nullptr);
}

bool CTextEditEditor::AcceptsFocus()
{
    return true;
}

bool CTextEditEditor::IsHighlighted()
{
    return false;
}

void CTextEditEditor::Idle(int32_t argument)
{
    CControlEditor::Idle(argument);
    if (record != nullptr)
        digiext::TEIdle(record);
}

void CTextEditEditor::EndEditing(bool)
{
    DisposeRecord();
}

void CTextEditEditor::HandleKey(int16_t character, bool* handled)
{
    *handled = false;
    CControlView* view = GetControlView();
    if (record == nullptr || view == nullptr)
        return;
    bool allowed = false;
    // The control view decides which keys are typed into the record.
    view->IsKeyAllowed(character, &allowed);
    if (allowed) {
        *handled = true;
        WithRecordDrawing([&] {
            digiext::TEKey(uint8_t(character), record);
            edited = true;
            Rect visible{};
            GetVisibleRect(&visible);
            digiext::TEUpdate(visible, record);
        });
        return;
    }
    const bool up = character == kUpArrow, down = character == kDownArrow;
    // Keys that are neither allowed nor arrows stay unhandled.
    if (!up && !down)
        return;
    const int32_t step = GetStep(), last = GetStepCount() - 1;
    // The step is kept in 0..count-1; for example, with 5 steps, an up from step 4 stays at 4. Up
    // without reverse, or down with reverse, moves up.
    if (up != reverse) { // one step up
        if (step < last)
            SetStep(step + 1);
    } else if (step > 0) {
        SetStep(step - 1);
    }
    *handled = true;
    edited = false;
}

void CTextEditEditor::TrackClick(const EventRecord& event, bool)
{
    if (record != nullptr) {
        int16_t font, size, mode, face;
        // Qualified, so this class's text state is used even when a subclass overrides
        // UseTextState.
        CTextEditEditor::UseTextState(&font, &size, &mode, &face);
        digiext::TEClick(event.where, (event.modifiers & digiext::kShiftModifier) != 0, record);
        RestoreTextState(font, size, mode, face);
    } else if (IsActive()) {
        // Without a record, a click starts editing if the editor is active and is otherwise
        // ignored.
        BeginEditing();
    }
}
