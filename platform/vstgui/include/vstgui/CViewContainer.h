#pragma once
#include <vector>

#include "vstgui/CColor.h"
#include "vstgui/CView.h"

/** A view that holds child views, draws them in the order they were added
 *  above its background, and passes the mouse to the topmost child under
 *  the pointer whose mouse is enabled. [main thread] */
class CViewContainer : public CView {
public:
    CViewContainer(const CRect& size, CFrame* frame, CBitmap* background = nullptr);
    ~CViewContainer() override;
    CViewContainer(const CViewContainer&) = delete;
    CViewContainer& operator=(const CViewContainer&) = delete;

    /** Adds a child (the container takes the caller's reference). */
    virtual bool addView(CView* view);
    /** Adds a child with its own mouse area. */
    bool addView(CView* view, const CRect& mouseableArea, bool mouseEnabled = true);
    /** Takes a child out; with `withForget` its reference is dropped, else it
     *  passes back to the caller. */
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    int32_t getNbViews() const { return static_cast<int32_t>(children.size()); }
    CView* getView(int32_t index) const;
    /** The topmost visible child under a point (mouse-enabled ones only
     *  when asked). */
    CView* getViewAt(const CPoint& where, bool mouseEnabledOnly = true) const;

    void setBackgroundColor(const CColor& c) { backgroundColor = c; }
    CColor getBackgroundColor() const { return backgroundColor; }
    void setBackgroundOffset(const CPoint& p) { backgroundOffset = p; }

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& update) override;
    /** Draws only the background under `update`. */
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& update);

    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;

    bool attached(CView* parent) override;
    bool removed(CView* parent) override;
    bool isDirty() const override;
    void setDirty(bool d = true) override;
    /** Adds the rectangles of dirty descendants to `region` and cleans them. */
    void collectDirty(CRect& region);
    bool isContainer() const override { return true; }
    bool isTypeOf(std::string_view name) const override { return name == "CViewContainer" || CView::isTypeOf(name); }

protected:
    std::vector<CView*> children;
    CColor backgroundColor = kTransparentCColor;
    CPoint backgroundOffset;
    CView* mouseDownView = nullptr;
};
