#pragma once
#include <string_view>

#include "vstgui/CBaseObject.h"
#include "vstgui/CButtonState.h"
#include "vstgui/CRect.h"

class CBitmap;
class CDrawContext;
class CFrame;
class CViewContainer;

/** A rectangle of the editor that draws itself and may take mouse, wheel
 *  and keys. Views are reference counted; a container holds one reference
 *  per child. Coordinates are the frame's. [main thread] */
class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    CView(const CView& other);
    ~CView() override;

    virtual void draw(CDrawContext* context);
    /** Draws the part of the view inside `update` (the default draws all). */
    virtual void drawRect(CDrawContext* context, const CRect& update);

    virtual CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons);
    /** A wheel turn of `distance` notches (positive: away from the user). */
    virtual bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons);
    /** Answers 1 when the key was used, -1 when not. */
    virtual int32_t onKeyDown(VstKeyCode& key);
    virtual int32_t onKeyUp(VstKeyCode& key);

    /** Flags the view for drawing at the frame's next update. */
    virtual void setDirty(bool dirty = true);
    virtual bool isDirty() const { return dirty; }
    /** Asks the frame to redraw the view's rectangle. */
    virtual void invalid();
    /** Draws the view at the frame's next update. */
    void redraw() { invalid(); }

    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    const CRect& getViewSize() const { return size; }
    /** Everything the view paints (its size unless it draws beyond it). */
    virtual CRect getDrawArea() const { return size; }
    int32_t getWidth() const { return size.width(); }
    int32_t getHeight() const { return size.height(); }
    virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    const CRect& getMouseableArea() const { return mouseableArea; }
    virtual void setMouseEnabled(bool enabled = true) { mouseEnabled = enabled; }
    bool getMouseEnabled() const { return mouseEnabled; }
    virtual void setTransparency(bool on) { transparencyEnabled = on; }
    bool getTransparency() const { return transparencyEnabled; }
    void setVisible(bool on);
    bool isVisible() const { return visible; }

    /** The background bitmap (remembered; null for none). */
    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    /** Called when added to / removed from a container. */
    virtual bool attached(CView* parent);
    virtual bool removed(CView* parent);
    bool isAttached() const { return parentView != nullptr; }
    CFrame* getFrame() const { return parentFrame; }
    CView* getParentView() const { return parentView; }

    /** Keyboard focus. */
    virtual void takeFocus() { }
    virtual void looseFocus() { }
    virtual bool wantsFocus() const { return false; }

    virtual bool isTypeOf(std::string_view name) const { return name == "CView"; }
    /** A copy of the view (null where a copy makes no sense). */
    virtual CView* newCopy() const { return nullptr; }
    virtual bool isContainer() const { return false; }

protected:
    /** Draws `bitmap` (when there is one) into `area` from `offset`, blended
     *  when transparency is on. */
    void drawBitmap(CDrawContext* context, const CBitmap* bitmap, const CRect& area,
                    const CPoint& offset = CPoint()) const;

    CRect size;
    CRect mouseableArea;
    CFrame* parentFrame = nullptr;
    CView* parentView = nullptr;
    CBitmap* background = nullptr;
    bool dirty = false;
    bool mouseEnabled = true;
    bool transparencyEnabled = false;
    bool visible = true;
};
