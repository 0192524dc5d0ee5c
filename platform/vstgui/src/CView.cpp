/*
 * Base view: it keeps its rectangle, a mouseable area, one reference to a background bitmap, a
 * dirty flag and links to its parent view and frame. Its event handlers decline everything, and
 * drawing paints the whole background whatever rectangle is asked for.
 */
#include "vstgui/CView.h"

#include "vstgui/CBitmap.h"
#include "vstgui/CDrawContext.h"
#include "vstgui/CFrame.h"

CView::CView(const CRect& s) : size(s), mouseableArea(s)
{
}

CView::CView(const CView& other)
    : CBaseObject(other), size(other.size), mouseableArea(other.mouseableArea), background(other.background),
      dirty(other.dirty), mouseEnabled(other.mouseEnabled), transparencyEnabled(other.transparencyEnabled),
      visible(other.visible)
{
    // The copy shares the bitmap, so it takes its own reference to balance the forget in the
    // destructor.
    if (background)
        background->remember();
}

CView::~CView()
{
    if (background)
        background->forget();
}

void CView::drawBitmap(CDrawContext* context, const CBitmap* bitmap, const CRect& area, const CPoint& offset) const
{
    if (!bitmap)
        return;
    if (transparencyEnabled)
        bitmap->drawTransparent(context, area, offset);
    else
        bitmap->draw(context, area, offset);
}

void CView::draw(CDrawContext* context)
{
    drawBitmap(context, background, size);
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect&)
{
    draw(context);
}

CMouseEventResult CView::onMouseDown(CPoint&, const int32_t&)
{
    return kMouseEventNotHandled;
}

CMouseEventResult CView::onMouseUp(CPoint&, const int32_t&)
{
    return kMouseEventNotHandled;
}

CMouseEventResult CView::onMouseMoved(CPoint&, const int32_t&)
{
    return kMouseEventNotHandled;
}

bool CView::onWheel(const CPoint&, const float&, const int32_t&)
{
    return false;
}

int32_t CView::onKeyDown(VstKeyCode&)
{
    return -1;
}

int32_t CView::onKeyUp(VstKeyCode&)
{
    return -1;
}

void CView::setDirty(bool d)
{
    dirty = d;
}

void CView::invalid()
{
    if (parentFrame)
        parentFrame->invalidRect(getDrawArea());
}

void CView::setViewSize(const CRect& rect, bool invalidate)
{
    // Invalidating before and after the change repaints both the old and the new area.
    if (invalidate)
        invalid();
    size = rect;
    if (invalidate)
        invalid();
}

void CView::setVisible(bool on)
{
    if (visible == on)
        return;
    visible = on;
    if (parentFrame)
        parentFrame->invalidRect(size);
}

void CView::setBackground(CBitmap* bitmap)
{
    AssignRemembered(background, bitmap);
    setDirty(true);
}

bool CView::attached(CView* parent)
{
    parentView = parent;
    // The frame comes from the parent, or is the parent itself when that is a CFrame.
    parentFrame = parent ? parent->getFrame() : nullptr;
    if (parent && parent->isTypeOf("CFrame"))
        parentFrame = static_cast<CFrame*>(parent);
    return true;
}

bool CView::removed(CView*)
{
    // The area is invalidated while the frame is still known, so whatever the view covered is
    // repainted.
    if (parentFrame)
        parentFrame->invalidRect(size);
    parentView = nullptr;
    parentFrame = nullptr;
    return true;
}
