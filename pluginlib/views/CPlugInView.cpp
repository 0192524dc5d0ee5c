/*
 * Base class of the view tree. Each view links to its owner, its first child and its next sibling,
 * and the tree operations recurse along those links. All drawing is bracketed by
 * BeginDrawing/EndDrawing, which push and pop the port, origin and clip on the view's own stack.
 * Every path that throws pops its state before rethrowing. Keyboard and mouse events are routed
 * from the view whose `focus` member holds the editing view. Library-wide state (deferred drawing,
 * the saved background pattern and the host yield callback) lives in one static ViewGlobals.
 */
#include "CPlugInView.h"

#include <algorithm>

#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "ResourceFileScope.h"
#include "hostlibs/HostInput.h"

using namespace digiext;

namespace {

// This colour replaces the foreground colour while the view is hilited.
constexpr RGBColor kPressedForeColour{0x0000, 0x6666, 0xFFFF};
// The deferred table holds at most 128 distinct views; recording a 129th throws kConsistency.
constexpr int kDeferredCapacity = 128;

[[noreturn]] void Fail(int32_t code)
{
    throw CDAEError(code);
}

/** Library-wide state of the views (user-interface thread only). */
struct DeferredEntry {
    CPlugInView* view;
    Rect rect;
};
struct ViewGlobals {
    GrafPtr deferringWindow = nullptr;
    // The deferred rectangle is kept in global coordinates so it can be compared against any
    // window.
    Rect deferredRect{};
    DeferredEntry deferred[kDeferredCapacity];
    int16_t deferredCount = 0;
    PixPatHandle savedPattern = nullptr;
    bool patternSaved = false;
    HostYieldProc yield = nullptr;
};

ViewGlobals& Globals()
{
    static ViewGlobals globals;
    return globals;
}

// Each view has at most one entry, and a repeated view widens its entry. For example, {0,0,10,10}
// followed by {5,5,20,20} becomes {0,0,20,20}.
void RecordDeferred(CPlugInView* view, const Rect& rect)
{
    ViewGlobals& g = Globals();
    for (int i = 0; i < g.deferredCount; ++i) {
        if (g.deferred[i].view == view) {
            UnionRect(g.deferred[i].rect, rect, &g.deferred[i].rect);
            return;
        }
    }
    if (g.deferredCount >= kDeferredCapacity)
        Fail(LibraryError::kConsistency);
    g.deferred[g.deferredCount++] = DeferredEntry{view, rect};
}

bool IsKeyCodeDown(int code)
{
    // GetKeys fills a 16-byte map holding one bit per key code.
    uint8_t map[16];
    GetKeys(map);
    return IsKeyDown(map, code);
}

bool Meets(const Rect& a, const Rect& b)
{
    Rect ignored;
    return SectRect(a, b, &ignored);
}

} // namespace

CPlugInView::CPlugInView(uint32_t idIn) : id(idIn)
{
}

CPlugInView::~CPlugInView()
{
    // Children are deleted first, and each child's own destructor clears its own subtree.
    DeleteSubviews();
    // A view that goes away must not be redrawn from the deferred table.
    ViewGlobals& g = Globals();
    // Entries are shifted down in place, so the remaining entries keep their order; the index is
    // not advanced after a removal.
    for (int i = 0; i < g.deferredCount;) {
        if (g.deferred[i].view == this) {
            std::copy(g.deferred + i + 1, g.deferred + g.deferredCount, g.deferred + i);
            --g.deferredCount;
        } else {
            ++i;
        }
    }
    // Any drawing states still pushed have their saved clip regions disposed, without restoring
    // the port.
    for (int i = drawingDepth - 1; i >= 0; --i)
        DisposeRgn(drawingStack[i].clip);
}

// ---------------------------------------------------------------- virtual operations

void CPlugInView::Open()
{
    Attach();
}

void CPlugInView::InitFromItem(const ItemRecord*)
{
}

void CPlugInView::AddSubview(CPlugInView* view, bool placeInside)
{
    if (view == nullptr)
        return;
    // The view goes into the first child whose bounds wholly contain it (their intersection equals
    // the view's bounds), recursing downward. For example, a child at {0,0,100,100} takes a view
    // at {10,10,20,20}.
    if (placeInside) {
        for (CPlugInView* child = firstChild; child != nullptr; child = child->nextSibling) {
            Rect common;
            if (SectRect(child->bounds, view->bounds, &common) && EqualRect(common, view->bounds)) {
                child->AddSubview(view, true);
                return;
            }
        }
    }
    // Otherwise the view is appended at the end of this view's child list.
    if (firstChild == nullptr) {
        firstChild = view;
        view->SetOwner(this);
        view->nextSibling = nullptr;
    } else {
        firstChild->AddSibling(view);
    }
}

void CPlugInView::AddSibling(CPlugInView* view)
{
    if (view == nullptr)
        return;
    // The new sibling takes this view's owner and is linked after the last sibling, found by
    // walking the list.
    view->SetOwner(owner);
    CPlugInView* last = this;
    while (last->nextSibling != nullptr)
        last = last->nextSibling;
    last->nextSibling = view;
    view->nextSibling = nullptr;
}

void CPlugInView::SetOwner(CPlugInView* newOwner)
{
    owner = newOwner;
}

CPlugInView* CPlugInView::FindViewAt(Point where)
{
    if (!PtInRect(where, bounds))
        return nullptr;
    // The first child in list order that contains the point wins, even if a later sibling overlaps
    // it; the result is the deepest containing view.
    for (CPlugInView* child = firstChild; child != nullptr; child = child->nextSibling)
        if (PtInRect(where, child->bounds))
            return child->FindViewAt(where);
    return this;
}

void CPlugInView::Moved(CPlugInView*)
{
}

void CPlugInView::Deactivate()
{
    active = false;
    for (CPlugInView* child = firstChild; child != nullptr; child = child->nextSibling)
        child->Deactivate();
}

void CPlugInView::Activate()
{
    active = true;
    for (CPlugInView* child = firstChild; child != nullptr; child = child->nextSibling)
        child->Activate();
}

void CPlugInView::SetWindow(GrafPtr newWindow)
{
    window = newWindow;
    if (newWindow != nullptr) {
        // Detaching from the window (null) ends the focused view's editing without committing and
        // clears the focus. The focused view is detached first if it is not this view, and then
        // the children are detached.
        windowOrigin = digiext::GetWindowOrigin(newWindow);
    } else if (focus != nullptr) {
        CPlugInView* focused = focus;
        if (focused != this)
            focused->SetWindow(nullptr);
        focused->EndEditing(false);
        focus = nullptr;
    }
    for (CPlugInView* child = firstChild; child != nullptr; child = child->nextSibling)
        child->SetWindow(newWindow);
}

void CPlugInView::GetRect(Rect* rect)
{
    if (rect)
        *rect = bounds;
}

void CPlugInView::Show()
{
    // A hidden view is one shifted right by kHideShift; Show and Hide do nothing when the view is
    // already in the wanted position.
    if (bounds.left >= kHiddenLeft)
        OffsetInvalidating(int16_t(-kHideShift), 0);
}

void CPlugInView::Hide()
{
    if (bounds.left < kHiddenLeft)
        OffsetInvalidating(kHideShift, 0);
}

void CPlugInView::HandleKey(int16_t, bool* handled)
{
    if (handled)
        *handled = false;
}

void CPlugInView::EndEditing(bool)
{
}
void CPlugInView::BeginEditing()
{
}

bool CPlugInView::AcceptsFocus()
{
    return false;
}

void CPlugInView::KeyDown(const EventRecord& event, bool* handled)
{
    // With no focused view, done stays false and the key is reported as unhandled.
    bool done = false;
    BeginDrawing(nullptr);
    try {
        CPlugInView* focused = focus;
        // The character is the low byte of the event message.
        const auto character = int16_t(event.message & 0xFF);
        if (focused != nullptr) {
            done = true;
            switch (character) {
            // Enter commits the edit and starts editing again on the same view.
            case kEnterCharacter:
                focused->EndEditing(true);
                focused->BeginEditing();
                break;
            // Tab commits and then looks among the focused view's siblings for the next view that
            // is enabled and accepts focus. Plain Tab takes the first such view after it, wrapping
            // to the start of the list. Shift-Tab takes the last such view before it, or else the
            // last one after it. For example, with siblings A B C D, C focused, and A and D as
            // candidates, Tab gives D and Shift-Tab gives A.
            case kTabCharacter: {
                focused->EndEditing(true);
                CPlugInView* chainOwner = focused->owner;
                CPlugInView* next = nullptr;
                auto candidate = [](CPlugInView* v) { return v != nullptr && v->AcceptsFocus() && v->IsEnabled(); };
                if (chainOwner != nullptr) {
                    CPlugInView* first = chainOwner->firstChild;
                    if ((event.modifiers & kShiftModifier) == 0) {
                        for (CPlugInView* v = focused->nextSibling; v != nullptr && next == nullptr; v = v->nextSibling)
                            if (candidate(v))
                                next = v;
                        for (CPlugInView* v = first; v != nullptr && v != focused && next == nullptr;
                             v = v->nextSibling)
                            if (candidate(v))
                                next = v;
                    } else {
                        for (CPlugInView* v = first; v != nullptr && v != focused; v = v->nextSibling)
                            if (candidate(v))
                                next = v;
                        if (next == nullptr)
                            for (CPlugInView* v = focused->nextSibling; v != nullptr; v = v->nextSibling)
                                if (candidate(v))
                                    next = v;
                    }
                }
                // When no candidate is found, including when the focused view has no owner, the
                // focus becomes null.
                focus = next;
                if (next != nullptr)
                    next->BeginEditing();
                break;
            }
            // Return commits and drops the focus; Escape below cancels and drops it.
            case kReturnCharacter:
                focused->EndEditing(true);
                focus = nullptr;
                break;
            case kEscapeCharacter:
                focused->EndEditing(false);
                focus = nullptr;
                break;
            default:
                // Any other character goes to the focused view, which sets done itself.
                focused->HandleKey(character, &done);
                break;
            }
        }
    } catch (...) {
        EndDrawing();
        throw;
    }
    EndDrawing();
    if (handled)
        *handled = done;
}

int32_t CPlugInView::MouseDown(const EventRecord& event)
{
    BeginDrawing(nullptr);
    try {
        CPlugInView* target = FindViewAt(event.where);
        // A click on a disabled view goes to its nearest enabled ancestor, or to nobody.
        while (target != nullptr && !target->IsEnabled())
            target = target->owner;
        // Clicking anywhere other than the focused view cancels its edit without committing.
        if (focus != nullptr && focus != target) {
            focus->EndEditing(false);
            focus = nullptr;
        }
        if (target != nullptr) {
            // The target takes the focus only when it accepts focus and this view is active.
            if (target->AcceptsFocus() && active)
                focus = target;
            target->Click(event);
        }
    } catch (...) {
        EndDrawing();
        throw;
    }
    EndDrawing();
    return 0;
}

void CPlugInView::TrackClick(const EventRecord&, bool synthetic)
{
    // Tracking is skipped for synthetic clicks and when the button is already up.
    if (synthetic || !digiext::Button())
        return;
    Rect visible;
    GetVisibleRect(&visible);
    // While the button is held, the view hilites whenever the mouse is inside its visible
    // rectangle and unhilites outside it, yielding to the host on each pass. The loop always ends
    // unhilited.
    bool inside = hilited;
    while (digiext::Button()) {
        Point where;
        GetMouse(&where);
        const bool now = PtInRect(where, visible);
        if (now != inside) {
            inside = now;
            SetHilite(inside);
        }
        RunHostYield();
    }
    SetHilite(false);
}

void CPlugInView::DragSubview(const EventRecord& event, CPlugInView* dragged)
{
    if (dragged == nullptr)
        return;
    // The limit is the range of mouse positions that keeps the dragged bounds inside this view
    // inset by 1. For example, with inset {1,1,99,99}, dragged {10,10,20,20} and the mouse at
    // (15,15), the limit is {6,6,94,94}. A mouse at v 94 puts the bottom edge at 99.
    Rect inset = bounds;
    InsetRect(&inset, 1, 1);
    const Rect& d = dragged->bounds;
    const Rect limit{int16_t(inset.top + (event.where.v - d.top)), int16_t(inset.left + (event.where.h - d.left)),
                     int16_t(inset.bottom + (event.where.v - d.bottom)),
                     int16_t(inset.right + (event.where.h - d.right))};
    dragged->dragging = true;
    Point last = event.where;
    while (digiext::Button()) {
        Point where;
        GetMouse(&where);
        if (where.v < limit.top)
            where.v = limit.top;
        else if (where.v >= limit.bottom)
            where.v = limit.bottom;
        if (where.h < limit.left)
            where.h = limit.left;
        else if (where.h >= limit.right)
            where.h = limit.right;
        // The view moves only by the change since the last position, and the owner is then
        // notified through Moved.
        if (!(where == last)) {
            dragged->MoveRedrawing(int16_t(where.h - last.h), int16_t(where.v - last.v));
            last = where;
            Moved(dragged);
        }
        RunHostYield();
    }
    dragged->dragging = false;
}

void CPlugInView::DrawArea(const Rect& area)
{
    // The view draws itself first, then each child draws over its intersection with the area, so
    // children end up on top.
    Draw(area);
    for (CPlugInView* child = firstChild; child != nullptr; child = child->nextSibling) {
        Rect common;
        if (SectRect(child->bounds, area, &common))
            child->DrawArea(common);
    }
}

void CPlugInView::Redraw(const Rect* area)
{
    if (window == nullptr)
        return;
    Rect target;
    GetVisibleRect(&target);
    // The drawn area is the visible rectangle intersected with the given area; if they do not
    // meet, nothing is drawn.
    if (area != nullptr && !SectRect(target, *area, &target))
        return;
    BeginDrawing(&target);
    try {
        DrawArea(target);
    } catch (...) {
        EndDrawing();
        throw;
    }
    EndDrawing();
}

void CPlugInView::Idle(int32_t argument)
{
    for (CPlugInView* child = firstChild; child != nullptr; child = child->nextSibling)
        child->Idle(argument);
    // Yield runs once for every view in the subtree, after that view's children have idled.
    RunHostYield();
}

void CPlugInView::SetHilite(bool on)
{
    // When the highlight state does not change, there is no redraw.
    if (hilited == on)
        return;
    hilited = on;
    Redraw(nullptr);
}

void CPlugInView::SetEnabled(bool on)
{
    enabled = on;
}

bool CPlugInView::IsEnabled()
{
    return enabled;
}

void CPlugInView::Offset(int16_t dh, int16_t dv)
{
    OffsetRect(&bounds, dh, dv);
    for (CPlugInView* child = firstChild; child != nullptr; child = child->nextSibling)
        child->Offset(dh, dv);
}

void CPlugInView::GetForeColor(RGBColor* colour)
{
    if (colour)
        *colour = hilited ? kPressedForeColour : foreColour;
}

void CPlugInView::GetBackColor(RGBColor* colour)
{
    // Only the root's own background colour is ever used; every other view asks its owner. The
    // background pattern resolves the same way, and a root pattern of null means plain.
    if (owner != nullptr)
        owner->GetBackColor(colour);
    else if (colour)
        *colour = backColour;
}

void CPlugInView::SetForeColor(const RGBColor& colour)
{
    foreColour = colour;
}

void CPlugInView::SetBackColor(const RGBColor& colour)
{
    backColour = colour;
}

PixPatHandle CPlugInView::GetBackPattern()
{
    return owner != nullptr ? owner->GetBackPattern() : nullptr;
}

void CPlugInView::ApplyBackground()
{
    ViewGlobals& g = Globals();
    // A single global slot saves the pattern, so ApplyBackground/RestoreBackground pairs cannot
    // nest.
    g.savedPattern = GetBackPixPat();
    g.patternSaved = true;
    if (PixPatHandle pattern = GetBackPattern())
        BackPixPat(pattern);
    else
        BackPatPlain();
}

void CPlugInView::RestoreBackground()
{
    ViewGlobals& g = Globals();
    // Without a preceding ApplyBackground, this does nothing.
    if (!g.patternSaved)
        return;
    BackPixPat(g.savedPattern);
    g.savedPattern = nullptr;
    g.patternSaved = false;
}

void CPlugInView::GetControlIndex(int32_t* index)
{
    if (index)
        *index = 0;
}

bool CPlugInView::IsProcessControl()
{
    return false;
}

bool CPlugInView::IsHighlighted()
{
    return owner != nullptr && owner->IsHighlighted();
}

void CPlugInView::GetHighlight(int16_t* state, int16_t* value, uint8_t* text)
{
    if (owner != nullptr) {
        owner->GetHighlight(state, value, text);
        return;
    }
    if (state)
        *state = 0;
    if (value)
        *value = 0;
    if (text)
        text[0] = 0;
}

PixPatHandle CPlugInView::LoadPattern(int16_t resourceId)
{
    // Get1Resource searches only the current resource file. The pattern is built from the
    // resource's bytes, and the resource is released afterwards.
    Handle resource = Get1Resource(0x70706174 /* 'ppat' */, resourceId);
    if (resource == nullptr)
        return nullptr;
    PixPatHandle pattern = NewPixPatFromPng(*resource, GetHandleSize(resource));
    ReleaseResource(resource);
    return pattern;
}

void CPlugInView::Attach()
{
    // Only the root starts attaching, which then recurses through all its children.
    if (owner == nullptr)
        AttachSubviews();
}

void CPlugInView::AttachSubviews()
{
    for (CPlugInView* child = firstChild; child != nullptr; child = child->nextSibling)
        child->AttachSubviews();
}

void CPlugInView::DetachSubviews()
{
    for (CPlugInView* child = firstChild; child != nullptr; child = child->nextSibling)
        child->DetachSubviews();
}

void CPlugInView::EraseBackground(const Rect& area)
{
    // Only the root erases. It sets its background colour and pattern for EraseRect, then restores
    // the caller's background colour.
    if (owner != nullptr)
        return;
    RGBColor kept;
    digiext::GetBackColor(&kept);
    RGBColor back;
    GetBackColor(&back);
    RGBBackColor(back);
    ApplyBackground();
    Rect common;
    if (SectRect(area, bounds, &common))
        EraseRect(common);
    RestoreBackground();
    RGBBackColor(kept);
}

void CPlugInView::Draw(const Rect& area)
{
    EraseBackground(area);
}

void CPlugInView::Click(const EventRecord& event)
{
    // A draggable view stays hilited while its owner drags it; otherwise, only an enabled view
    // tracks the click.
    if (draggable) {
        SetHilite(true);
        if (owner != nullptr)
            owner->DragSubview(event, this);
        SetHilite(false);
    } else if (IsEnabled()) {
        TrackClick(event, event.message == kSyntheticClickMessage);
    }
}

int32_t CPlugInView::Initialize()
{
    Open();
    return 0;
}

CPlugInView* CPlugInView::FindSubview(int32_t)
{
    return nullptr;
}

void CPlugInView::GetProperty(int32_t* out)
{
    if (out)
        *out = 0;
}

uint8_t CPlugInView::IsContainer()
{
    return 0;
}

// ---------------------------------------------------------------- tree and drawing

void CPlugInView::GetVisibleRect(Rect* visible)
{
    Rect r;
    // The visible rectangle is clipLimit ∩ bounds ∩ each owner's visible rectangle up the tree. It
    // is empty when clipLimit and bounds do not meet.
    if (!SectRect(clipLimit, bounds, &r)) {
        *visible = Rect{};
        return;
    }
    if (owner != nullptr) {
        Rect ownerVisible;
        owner->GetVisibleRect(&ownerVisible);
        SectRect(r, ownerVisible, &r);
    }
    *visible = r;
}

CPlugInView* CPlugInView::FindViewByID(uint32_t wanted)
{
    // kNoneID never matches. Direct children are checked first, then each child's subtree in
    // depth-first order.
    if (wanted == kNoneID)
        return nullptr;
    for (CPlugInView* child = firstChild; child != nullptr; child = child->nextSibling)
        if (child->id == wanted)
            return child;
    for (CPlugInView* child = firstChild; child != nullptr; child = child->nextSibling)
        if (CPlugInView* found = child->FindViewByID(wanted))
            return found;
    return nullptr;
}

void CPlugInView::RemoveSubview(CPlugInView* view)
{
    if (view == nullptr)
        return;
    // When the view is not a child of this view, only its owner and sibling links are cleared.
    if (firstChild == view) {
        firstChild = view->nextSibling;
    } else {
        for (CPlugInView* v = firstChild; v != nullptr; v = v->nextSibling) {
            if (v->nextSibling == view) {
                v->nextSibling = view->nextSibling;
                break;
            }
        }
    }
    view->SetOwner(nullptr);
    view->nextSibling = nullptr;
}

void CPlugInView::DeleteSubviews()
{
    // Before each child is deleted, the root's focus is cleared if it is on that child or on any
    // view inside it, found by walking up from the focused view.
    CPlugInView* root = GetRoot();
    while (CPlugInView* child = firstChild) {
        // The root must not keep the focus on a view that goes away.
        for (CPlugInView* v = root->focus; v != nullptr; v = v->owner)
            if (v == child) {
                root->focus = nullptr;
                break;
            }
        RemoveSubview(child);
        delete child;
    }
}

CPlugInView* CPlugInView::GetRoot()
{
    CPlugInView* root = this;
    while (root->owner != nullptr)
        root = root->owner;
    return root;
}

void CPlugInView::MoveTo(Point topLeft)
{
    OffsetInvalidating(int16_t(topLeft.h - bounds.left), int16_t(topLeft.v - bounds.top));
}

void CPlugInView::OffsetInvalidating(int16_t dh, int16_t dv)
{
    // Both the old and the new bounds are invalidated, so the window repaints each.
    if (dh == 0 && dv == 0)
        return;
    InvalidateInWindow(bounds);
    Offset(dh, dv);
    InvalidateInWindow(bounds);
}

void CPlugInView::MoveRedrawing(int16_t dh, int16_t dv)
{
    // Without a window, the view is only shifted.
    if (window == nullptr) {
        Offset(dh, dv);
        return;
    }
    if (dh == 0 && dv == 0)
        return;
    BeginDrawing(nullptr);
    try {
        // The view is redrawn at its new place, then the root redraws what the move uncovered.
        // With no overlap, the whole old rectangle is redrawn. For example, moving {0,0,10,10} by
        // dh 4 gives {0,4,10,14}, and the strip {0,0,10,4} is redrawn.
        const Rect before = bounds;
        Offset(dh, dv);
        const Rect after = bounds;
        Redraw(&after);
        CPlugInView* root = GetRoot();
        Rect common;
        if (!SectRect(before, after, &common)) {
            root->Redraw(&before);
        } else {
            // The strip along the vertical edge the move uncovered, then the
            // one along the horizontal edge.
            Rect strip{};
            if (dh > 0)
                strip = Rect{before.top, before.left, before.bottom, after.left};
            else if (dh < 0)
                strip = Rect{before.top, after.right, before.bottom, before.right};
            if (dh != 0)
                root->Redraw(&strip);
            if (dv > 0)
                strip = Rect{before.top, before.left, after.top, before.right};
            else if (dv < 0)
                strip = Rect{after.bottom, before.left, before.bottom, before.right};
            if (dv != 0)
                root->Redraw(&strip);
        }
    } catch (...) {
        EndDrawing();
        throw;
    }
    EndDrawing();
}

void CPlugInView::InvalidateInWindow(const Rect& rect)
{
    if (window == nullptr)
        return;
    // The port and origin are set so that the rectangle is taken in this view's coordinates.
    BeginDrawing(nullptr);
    InvalWindowRect(window, rect);
    EndDrawing();
}

void CPlugInView::BeginDrawing(const Rect* area)
{
    // Drawing needs a window and a free slot in the drawing stack; otherwise it throws.
    if (window == nullptr)
        Fail(LibraryError::kNullObject);
    if (drawingDepth >= kDrawingDepth)
        Fail(LibraryError::kConsistency);
    RgnHandle savedClip = NewRgn();
    if (savedClip == nullptr)
        Fail(LibraryError::kNullObject);
    // The caller's port, clip and origin are saved; then the window's port, copy modes and this
    // view's origin are set.
    DrawingState state;
    GetPort(&state.port);
    SetPort(window);
    PenMode(kPatCopy);
    TextMode(kPatCopy);
    GetClip(savedClip);
    state.origin = digiext::GetWindowOrigin(window);
    SetOrigin(windowOrigin.h, windowOrigin.v);
    state.clip = savedClip;
    drawingStack[drawingDepth++] = state;

    Rect clip;
    GetVisibleRect(&clip);
    if (area != nullptr)
        SectRect(clip, *area, &clip);
    ViewGlobals& g = Globals();
    // While another window defers, its rectangle is mapped into local coordinates. If it meets the
    // clip, the clip excludes it and the view is recorded so that it can be redrawn over the whole
    // clip later.
    if (g.deferringWindow != nullptr && g.deferringWindow != window) {
        Point topLeft{g.deferredRect.top, g.deferredRect.left};
        Point bottomRight{g.deferredRect.bottom, g.deferredRect.right};
        GlobalToLocal(&topLeft);
        GlobalToLocal(&bottomRight);
        const Rect deferred{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
        if (Meets(deferred, clip)) {
            RgnHandle whole = NewRgn();
            RgnHandle under = NewRgn();
            RectRgn(whole, clip);
            RectRgn(under, deferred);
            DiffRgn(whole, under, whole);
            SetClip(whole);
            DisposeRgn(under);
            DisposeRgn(whole);
            RecordDeferred(this, clip);
            return;
        }
    }
    ClipRect(clip);
}

void CPlugInView::EndDrawing()
{
    // States pop in reverse order of pushing, and an EndDrawing without a matching BeginDrawing
    // throws.
    if (drawingDepth <= 0)
        Fail(LibraryError::kConsistency);
    DrawingState state = drawingStack[--drawingDepth];
    SetOrigin(state.origin.h, state.origin.v);
    SetClip(state.clip);
    DisposeRgn(state.clip);
    SetPort(state.port);
}

void CPlugInView::DragInOwner(const EventRecord& event)
{
    if (owner != nullptr)
        owner->DragSubview(event, this);
}

int16_t CPlugInView::UseLibraryResources()
{
    return UsePlugInResFile();
}

void CPlugInView::RestoreResources(int16_t previous)
{
    RestoreResFile(previous);
}

// ---------------------------------------------------------------- library-wide operations

void SetDeferredDrawing(GrafPtr deferringWindow, const Rect* rectangle)
{
    // A non-null window starts deferring, with the rectangle mapped through that window's port to
    // global coordinates. A null rectangle keeps the previous one.
    ViewGlobals& g = Globals();
    g.deferringWindow = deferringWindow;
    if (rectangle != nullptr && deferringWindow != nullptr) {
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPort(deferringWindow);
        Point topLeft{rectangle->top, rectangle->left};
        Point bottomRight{rectangle->bottom, rectangle->right};
        LocalToGlobal(&topLeft);
        LocalToGlobal(&bottomRight);
        SetPort(saved);
        g.deferredRect = Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
    }
    if (deferringWindow != nullptr)
        return;
    // Ending deferral (null window) redraws each recorded view over its rectangle, the last
    // recorded first, and empties the table.
    while (g.deferredCount > 0) {
        const DeferredEntry entry = g.deferred[--g.deferredCount];
        entry.view->Redraw(&entry.rect);
    }
}

int16_t GetDeferredDrawCount()
{
    return Globals().deferredCount;
}

bool IsCommandKeyDown()
{
    return IsKeyCodeDown(kCommandKeyCode);
}

bool IsShiftKeyDown()
{
    return IsKeyCodeDown(kShiftKeyCode);
}

bool IsOptionKeyDown()
{
    return IsKeyCodeDown(kOptionKeyCode);
}

bool IsControlKeyDown()
{
    return IsKeyCodeDown(kControlKeyCode);
}

void SetHostYieldProc(HostYieldProc proc)
{
    Globals().yield = proc;
}

void RunHostYield()
{
    // With no callback set, nothing happens.
    if (HostYieldProc proc = Globals().yield)
        proc();
}
