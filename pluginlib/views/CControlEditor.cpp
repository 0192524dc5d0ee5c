/*
 * Implements the editor that passes value, step and highlight queries to its bound control view.
 * While unbound it gives fixed answers instead: a value of its own, default 0 and one step.
 * Binding happens in AttachSubviews, which looks the control id up through the owner chain and
 * joins the found view's editor chain. DetachSubviews and the destructor leave that chain. Click
 * wraps the whole press in the process instance's touch and release, and keeps polling until the
 * button comes up.
 */
#include "CControlEditor.h"

#include <cstring>

#include "CControlView.h"
#include "CDAEError.h"
#include "CProcessControlView.h"
#include "LibraryErrorCodes.h"
#include "ViewDescriptionParser.h"
#include "hostlibs/HostInput.h"

namespace {
// A poll of the pointer while the button is held: it lets the host's input
// move on (a scripted pointer advances one sample per poll).
void PollMouse()
{
    CPlugInView::Point where{};
    digiext::GetMouse(&where);
}

constexpr uint32_t kNoID = 0x4E6F4944; // 'NoID'
constexpr uint32_t kNoId = 0x4E6F4964; // 'NoId'
} // namespace

CControlEditor::CControlEditor(uint32_t id) : CCustomView(id)
{
}

CControlEditor::~CControlEditor()
{
    if (controlView != nullptr)
        controlView->RemoveEditor(this);
}

bool CControlEditor::IsNoControlID(uint32_t id)
{
    return id == kNoID || id == kNoId || id == kNoneID;
}

void CControlEditor::InitFromDescription(ViewDescriptionParser& parser)
{
    CCustomView::InitFromDescription(parser);
    ReadControlIDGroup(parser);
}

void CControlEditor::ReadControlIDGroup(ViewDescriptionParser& parser)
{
    // The group must hold a single four-character token; a missing group, another token kind or a
    // second token all raise the consistency error.
    const DescriptionToken* t = parser.RequireGroup();
    if (t == nullptr || t->kind != kFourCharToken || t->next != nullptr)
        throw CDAEError(LibraryError::kConsistency);
    controlId = uint32_t(t->value);
}

int32_t CControlEditor::GetValue()
{
    // Unbound, the editor reads back whatever SetValue last stored, which starts at 0.
    return controlView != nullptr ? controlView->GetValue() : unboundValue;
}

void CControlEditor::SetValue(int32_t value)
{
    if (controlView != nullptr)
        controlView->SetValue(value);
    else
        unboundValue = value;
}

int32_t CControlEditor::GetDefaultValue()
{
    return controlView != nullptr ? controlView->GetDefaultValue() : 0;
}

int32_t CControlEditor::GetStepCount()
{
    return controlView != nullptr ? controlView->GetStepCount() : 1;
}

int32_t CControlEditor::StepToValue(int32_t step)
{
    return controlView != nullptr ? controlView->StepToValue(step) : 0;
}

int32_t CControlEditor::ValueToStep(int32_t value)
{
    return controlView != nullptr ? controlView->ValueToStep(value) : 0;
}

int32_t CControlEditor::GetStep()
{
    return controlView != nullptr ? controlView->GetStep() : 0;
}

void CControlEditor::SetStep(int32_t step)
{
    // Unbound, the step is dropped, while SetValue would keep the value in unboundValue.
    if (controlView != nullptr)
        controlView->SetValue(controlView->StepToValue(step));
}

void CControlEditor::ValueChanged()
{
}
void CControlEditor::ValueInvalidated()
{
}

void CControlEditor::GetAnchorPoint(Point* point)
{
    // A rect with top 10, bottom 30, left 20 and right 60 gives v 20 and h 40.
    Rect r{};
    GetRect(&r);
    point->v = int16_t((r.top + r.bottom) / 2);
    point->h = int16_t((r.left + r.right) / 2);
}

void CControlEditor::SetControlView(CControlView* view)
{
    // Binding while unbound, rebinding the same view, or unbinding with null are all accepted;
    // only a different view while bound throws.
    if (view != nullptr && controlView != nullptr && view != controlView)
        throw CDAEError(LibraryError::kConsistency);
    controlView = view;
}

void CControlEditor::GetControlIndex(int32_t* index)
{
    if (controlView != nullptr && controlView->IsProcessControl())
        controlView->GetControlIndex(index);
}

bool CControlEditor::IsHighlighted()
{
    return controlView != nullptr && controlView->IsHighlighted();
}

void CControlEditor::GetHighlight(int16_t* state, int16_t* value, uint8_t* text)
{
    if (controlView != nullptr) {
        controlView->GetHighlight(state, value, text);
        return;
    }
    if (state != nullptr)
        *state = 0;
    if (value != nullptr)
        *value = 0;
    if (text != nullptr)
        text[0] = 0;
}

CControlView* CControlEditor::FindControlView(CPlugInView* start, uint32_t id)
{
    if (IsNoControlID(id) || start == nullptr)
        return nullptr;
    CPlugInView* top = start;
    // Each owner level is searched in turn, so the nearest enclosing view that holds the id wins;
    // top ends as the last owner, the root.
    for (CPlugInView* v = start; v != nullptr; v = v->GetOwner()) {
        if (CPlugInView* found = v->FindViewByID(id))
            return dynamic_cast<CControlView*>(found);
        top = v;
    }
    if (top->GetFirstChild() == nullptr)
        return nullptr;
    // No view holds the id, so a process control view is made with it and added beside the root's
    // first child, giving the editor a view to bind to.
    auto* made = static_cast<CProcessControlView*>(CProcessControlView::Create());
    if (made == nullptr)
        throw CDAEError(LibraryError::kNullObject);
    made->SetID(id);
    top->GetFirstChild()->AddSibling(made);
    made->Open();
    return made;
}

void CControlEditor::AttachSubviews()
{
    // Only an unbound editor searches; FindControlView may create the view, and AddEditor binds
    // this editor through SetControlView.
    if (controlView == nullptr)
        if (CControlView* view = FindControlView(GetOwner(), controlId))
            view->AddEditor(this);
    CCustomView::AttachSubviews();
}

void CControlEditor::DetachSubviews()
{
    if (controlView != nullptr)
        controlView->RemoveEditor(this);
    // Cleared even after RemoveEditor, so the editor ends unbound whatever the chain held.
    controlView = nullptr;
    CCustomView::DetachSubviews();
}

void CControlEditor::IdleInstance()
{
    // The dynamic_cast excludes plain control views and the unbound state.
    if (auto* process = dynamic_cast<CProcessControlView*>(controlView))
        if (process->GetInstance() != nullptr)
            process->GetInstance()->Idle();
}

void CControlEditor::Click(const EventRecord& event)
{
    // The view and index are taken once: an edit may rebind nothing, but a
    // touch must be released on the control it was made on.
    IControlProcess* instance = nullptr;
    int32_t index = 0;
    // Only a process control with an instance gets a touch; every other binding clicks without
    // one.
    if (controlView != nullptr && controlView->IsProcessControl())
        if (auto* process = dynamic_cast<CProcessControlView*>(controlView)) {
            instance = process->GetInstance();
            index = process->GetIndex();
        }
    // The touch and its release are tied to mouse-down, so other event kinds neither touch nor
    // release.
    const bool touched = instance != nullptr && event.what == digiext::kMouseDown;
    if (touched)
        instance->TouchControl(index);
    try {
        if ((event.modifiers & digiext::kOptionModifier) != 0) {
            // Option-click sets the default at once and then only idles until the button is up,
            // with no tracking.
            SetValue(GetDefaultValue());
            while (digiext::Button()) {
                PollMouse();
                // Bound, the control view idles; unbound, the host gets a yield instead.
                if (controlView != nullptr)
                    controlView->Idle(0);
                else
                    RunHostYield();
            }
        } else {
            // The base click runs first; the loop then keeps this editor and the instance idling
            // until the button is up.
            CCustomView::Click(event);
            while (digiext::Button()) {
                PollMouse();
                Idle(0);
                if (instance != nullptr)
                    instance->Idle();
            }
        }
    } catch (...) {
        // The release also runs on the error path before the error is rethrown, so a touch is
        // never left open.
        if (touched)
            instance->ReleaseControl(index);
        throw;
    }
    if (touched)
        instance->ReleaseControl(index);
}
