/*
 * Holds child views in a vector whose order is their stacking. Drawing walks it first to last and
 * hit-testing last to first, so a later child is drawn on top and gets the mouse before earlier
 * ones. A child that answers a press with kMouseEventHandled becomes mouseDownView and receives
 * the following moves and the release. Attaching and removing reach every child so each learns the
 * current frame, and collectDirty gathers repaint areas across nested containers.
 */
#include "vstgui/CViewContainer.h"

#include <algorithm>

#include "vstgui/CBitmap.h"
#include "vstgui/CDrawContext.h"
#include "vstgui/CFrame.h"

CViewContainer::CViewContainer(const CRect& s, CFrame* frame, CBitmap* bg) : CView(s)
{
    parentFrame = frame;
    if (bg)
        setBackground(bg);
}

CViewContainer::~CViewContainer()
{
    // The qualified call avoids virtual dispatch; each child is released with forget.
    CViewContainer::removeAll(true);
}

bool CViewContainer::addView(CView* view)
{
    // A null or already present view is rejected. No reference is taken here, so removing with
    // withForget gives up the one the caller handed over.
    if (!view || isChild(view))
        return false;
    children.push_back(view);
    view->attached(this);
    view->setDirty(true);
    if (parentFrame)
        parentFrame->invalidRect(view->getViewSize());
    return true;
}

bool CViewContainer::addView(CView* view, const CRect& area, bool enabled)
{
    if (!addView(view))
        return false;
    view->setMouseableArea(area);
    view->setMouseEnabled(enabled);
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget)
{
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end())
        return false;
    children.erase(it);
    // The captured pointer is dropped so a later move or release is not sent to the removed child.
    if (mouseDownView == view)
        mouseDownView = nullptr;
    view->removed(this);
    if (withForget)
        view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget)
{
    while (!children.empty())
        CViewContainer::removeView(children.back(), withForget);
    return true;
}

bool CViewContainer::isChild(const CView* view) const
{
    return std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(int32_t index) const
{
    return index >= 0 && index < getNbViews() ? children[static_cast<size_t>(index)] : nullptr;
}

CView* CViewContainer::getViewAt(const CPoint& where, bool mouseEnabledOnly) const
{
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* v = *it;
        if (!v->isVisible() || (mouseEnabledOnly && !v->getMouseEnabled()))
            continue;
        if (v->getMouseableArea().pointInside(where))
            return v;
    }
    return nullptr;
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& update)
{
    CRect area = size;
    area.bound(update);
    if (area.isEmpty())
        return;
    if (backgroundColor.alpha != 0) {
        context->setFillColor(backgroundColor);
        context->fillRect(area);
    }
    if (background) {
        // The bitmap offset follows the clipped area, so the bitmap stays fixed to the container:
        // with the container at x 100 and the area at 150, the source starts 50 pixels in.
        const CPoint off(area.left - size.left + backgroundOffset.h, area.top - size.top + backgroundOffset.v);
        background->draw(context, area, off);
    }
}

void CViewContainer::draw(CDrawContext* context)
{
    drawRect(context, size);
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& update)
{
    const CRect oldClip = context->getClipRect();
    CRect area = update;
    area.bound(size);
    // Drawing is limited to the update, the container and the clip already in place; that clip is
    // restored at the end.
    area.bound(oldClip);
    if (area.isEmpty())
        return;
    context->setClipRect(area);
    drawBackgroundRect(context, area);
    for (CView* v : children) {
        if (!v->isVisible() || !v->getDrawArea().rectOverlap(area))
            continue;
        // The clip is set again before each child, since an earlier child may have changed it.
        context->setClipRect(area);
        v->drawRect(context, area);
        v->setDirty(false);
    }
    context->setClipRect(oldClip);
    dirty = false;
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const int32_t& buttons)
{
    mouseDownView = nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* v = *it;
        if (!v->isVisible() || !v->getMouseEnabled() || !v->getMouseableArea().pointInside(where))
            continue;
        // Each child gets its own copy of the point, so a change made by one does not reach the
        // next.
        CPoint p = where;
        const CMouseEventResult r = v->onMouseDown(p, buttons);
        // Only kMouseEventHandled captures later events; any other handled result just stops the
        // search.
        if (r == kMouseEventHandled)
            mouseDownView = v;
        if (r != kMouseEventNotHandled)
            return r;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const int32_t& buttons)
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    CView* v = mouseDownView;
    // Cleared before forwarding so the capture ends with this release.
    mouseDownView = nullptr;
    return v->onMouseUp(where, buttons);
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const int32_t& buttons)
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    return mouseDownView->onMouseMoved(where, buttons);
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance, const int32_t& buttons)
{
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* v = *it;
        if (!v->isVisible() || !v->getMouseEnabled() || !v->getMouseableArea().pointInside(where))
            continue;
        if (v->onWheel(where, distance, buttons))
            return true;
    }
    return false;
}

bool CViewContainer::attached(CView* parent)
{
    CView::attached(parent);
    for (CView* v : children)
        v->attached(this);
    return true;
}

bool CViewContainer::removed(CView* parent)
{
    for (CView* v : children)
        v->removed(this);
    const bool result = CView::removed(parent);
    // Children keep pointing at this container, which now has no frame: a
    // container kept after its frame is gone never reaches that frame.
    for (CView* v : children)
        v->attached(this);
    return result;
}

bool CViewContainer::isDirty() const
{
    if (dirty)
        return true;
    return std::any_of(children.begin(), children.end(), [](const CView* v) { return v->isDirty(); });
}

void CViewContainer::setDirty(bool d)
{
    dirty = d;
}

void CViewContainer::collectDirty(CRect& region)
{
    // Only container flags are cleared here; a dirty leaf adds its draw area and keeps its flag.
    if (dirty) {
        region.unite(size);
        dirty = false;
    }
    for (CView* v : children) {
        if (v->isContainer()) {
            static_cast<CViewContainer*>(v)->collectDirty(region);
        } else if (v->isDirty()) {
            region.unite(v->getDrawArea());
        }
    }
}
