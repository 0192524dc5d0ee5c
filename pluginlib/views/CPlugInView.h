#pragma once
#include <cstdint>

#include "hostlibs/HostDrawing.h"
#include "hostlibs/HostEvents.h"

struct ItemRecord;

/**
 * The root class of every view the library shows in a host window: a
 * rectangle in window coordinates with a colour pair, a four-character id,
 * an owner and a chain of subviews (owned). It keeps the view tree, routes
 * clicks and keys from the root to the right view, keeps keyboard focus
 * (at the root), draws an area of the tree inside a bracket that saves and
 * restores the window's drawing state, hides views by moving them 16384
 * pixels to the right, and withholds drawing under a deferred rectangle (an
 * open pop-up menu).
 *
 * Errors throw `CDAEError`: -7053 for drawing without a window or a region
 * that cannot be made, -7400 for a drawing bracket nested deeper than 4 or
 * closed when none is open, or more than 128 deferred views.
 *
 * [main thread]: the host's user-interface thread only (window events and
 * idle calls); the deferred-draw table and the background-pattern slot are
 * library-wide state without a lock.
 */
class CPlugInView {
public:
    using Point = digiext::Point;
    using RGBColor = digiext::RGBColor;
    using GrafPtr = digiext::GrafPtr;
    using PixPatHandle = digiext::PixPatHandle;

    /** The four-character code that means no id. */
    static constexpr uint32_t kNoneID = 0x4E4F4E45; // 'NONE'
    /** The message of a click that the library made up rather than the
     *  mouse: it is not tracked. */
    static constexpr uint32_t kSyntheticClickMessage = 0x12345678;
    /** Left edge from which a view counts as hidden, and the hiding shift. */
    static constexpr int16_t kHiddenLeft = 8192;
    static constexpr int16_t kHideShift = 16384;
    /** Depth of the drawing-state stack. */
    static constexpr int kDrawingDepth = 4;

    explicit CPlugInView(uint32_t id = kNoneID);
    /** Unlinks and deletes every subview, first to last. */
    virtual ~CPlugInView();
    CPlugInView(const CPlugInView&) = delete;
    CPlugInView& operator=(const CPlugInView&) = delete;

    // ------------------------------------------------------------ virtual operations, in slot order
    /** Calls `Attach`. */
    virtual void Open();
    /** Takes what the view needs of an item-list item (nothing here). */
    virtual void InitFromItem(const ItemRecord* item);
    /** Adds a subview (null ignored). With `placeInside`, the first subview
     *  in chain order whose rectangle encloses the new one's takes it
     *  (recursively); otherwise it is appended to the chain. */
    virtual void AddSubview(CPlugInView* view, bool placeInside);
    /** Appends a view behind the last sibling, with this view's owner. */
    virtual void AddSibling(CPlugInView* view);
    virtual void SetOwner(CPlugInView* owner);
    /** The deepest view holding a point (window coordinates), or null when
     *  the point is outside this view. */
    virtual CPlugInView* FindViewAt(Point where);
    /** A subview was dragged (nothing here). */
    virtual void Moved(CPlugInView* dragged);
    /** Clear / set the active flag here and in every subview. */
    virtual void Deactivate();
    virtual void Activate();
    /** Attaches the tree to a window (reading its origin), or detaches it
     *  (null): a held focus then ends its editing without accepting. */
    virtual void SetWindow(GrafPtr window);
    virtual void GetRect(Rect* rect);
    /** Moves a hidden view back by 16384 pixels. */
    virtual void Show();
    /** Moves a shown view 16384 pixels to the right. */
    virtual void Hide();
    /** A character for the focused view; `handled` false here. */
    virtual void HandleKey(int16_t character, bool* handled);
    virtual void EndEditing(bool accept);
    virtual void BeginEditing();
    virtual bool AcceptsFocus();
    /** Key routing at the root: Enter, Tab (Shift-Tab backwards), Return
     *  and Escape move or end the focus; other characters go to the focused
     *  view. */
    virtual void KeyDown(const EventRecord& event, bool* handled);
    /** Click routing at the root: focus and `Click` of the enabled view
     *  under the point. Answers 0. */
    virtual int32_t MouseDown(const EventRecord& event);
    /** Follows the pressed mouse, showing the view pressed while the
     *  pointer is inside; synthetic clicks are not tracked. */
    virtual void TrackClick(const EventRecord& event, bool synthetic);
    /** Drags a subview with the mouse, kept inside this view. */
    virtual void DragSubview(const EventRecord& event, CPlugInView* dragged);
    /** `Draw`, then `DrawArea` of every subview meeting the rectangle. */
    virtual void DrawArea(const Rect& area);
    /** Draws an area (null: the whole visible view) inside a drawing
     *  bracket; nothing while detached. */
    virtual void Redraw(const Rect* area);
    /** `Idle` of every subview, then the process group's host yield. */
    virtual void Idle(int32_t argument);
    /** Changes the pressed state; redraws when it changes. */
    virtual void SetHilite(bool hilite);
    virtual void SetEnabled(bool enabled);
    virtual bool IsEnabled();
    /** Moves the view and its subviews. */
    virtual void Offset(int16_t dh, int16_t dv);
    /** The foreground colour (0x0000, 0x6666, 0xFFFF while pressed). */
    virtual void GetForeColor(RGBColor* colour);
    /** The owner's background colour, at the root the view's own. */
    virtual void GetBackColor(RGBColor* colour);
    virtual void SetForeColor(const RGBColor& colour);
    virtual void SetBackColor(const RGBColor& colour);
    /** The owner's background pattern, null at the root. */
    virtual PixPatHandle GetBackPattern();
    /** Installs `GetBackPattern` (or the plain background) in the window,
     *  keeping the previous pattern in one library-wide slot. */
    virtual void ApplyBackground();
    /** Puts back the pattern that `ApplyBackground` kept. */
    virtual void RestoreBackground();
    /** The bound control index (0 here). */
    virtual void GetControlIndex(int32_t* index);
    virtual bool IsProcessControl();
    /** The owner's answer; false at the root. */
    virtual bool IsHighlighted();
    /** The owner's answer; at the root state 0, value 0 and an empty text
     *  (`text`: a short string of 256 bytes, may be null). */
    virtual void GetHighlight(int16_t* state, int16_t* value, uint8_t* text);
    /** The pixel pattern of a resource number of the current resource
     *  file, or null. */
    virtual PixPatHandle LoadPattern(int16_t resourceId);
    /** At the root `AttachSubviews`; nothing below it. */
    virtual void Attach();
    /** The same call on every subview (subclasses bind and unbind here). */
    virtual void AttachSubviews();
    virtual void DetachSubviews();
    /** At the root only: erases the area with the background colour and
     *  pattern. */
    virtual void EraseBackground(const Rect& area);
    /** Draws the view's own content (`EraseBackground` here). */
    virtual void Draw(const Rect& area);
    /** A click on this view: drags a draggable view in its owner, else
     *  tracks it when enabled. */
    virtual void Click(const EventRecord& event);

    // ------------------------------------------------------------ what the plug-in process asks of its root view
    /** Called once after the process made the view: opens it. A throw makes
     *  the process delete the view. 0 = success. */
    virtual int32_t Initialize();
    /** The subview that answers for a host key (null here). */
    virtual CPlugInView* FindSubview(int32_t key);
    /** The view's property word (0 here). */
    virtual void GetProperty(int32_t* out);
    /** 1 when the view answers property queries. */
    virtual uint8_t IsContainer();

    // ------------------------------------------------------------ tree
    CPlugInView* GetFirstChild() const { return firstChild; }
    CPlugInView* GetNextSibling() const { return nextSibling; }
    void SetNextSibling(CPlugInView* next) { nextSibling = next; }
    CPlugInView* GetOwner() const { return owner; }
    uint32_t GetID() const { return id; }
    void SetID(uint32_t newId) { id = newId; }
    GrafPtr GetWindow() const { return window; }
    /** The window origin read when the view was attached. */
    Point GetWindowOrigin() const { return windowOrigin; }
    bool IsActive() const { return active; }
    void SetRect(const Rect& rect) { bounds = rect; }
    void SetClipLimit(const Rect& limit) { clipLimit = limit; }
    /** The clip limit and rectangle, intersected with the owners' visible
     *  rectangles up to the root. */
    void GetVisibleRect(Rect* visible);
    /** The subview with an id: direct subviews first, then each subtree in
     *  chain order; 'NONE' gives null. */
    CPlugInView* FindViewByID(uint32_t wanted);
    /** Unlinks a subview without deleting it (null ignored). */
    void RemoveSubview(CPlugInView* view);
    /** Deletes every subview. */
    void DeleteSubviews();
    /** The topmost owner (this view at the root). */
    CPlugInView* GetRoot();
    /** Moves the view's top-left to a point, invalidating old and new place. */
    void MoveTo(Point topLeft);
    /** Offsets the view, invalidating the old and the new rectangle. */
    void OffsetInvalidating(int16_t dh, int16_t dv);
    /** Offsets the view, redrawing its new place and what it uncovered. */
    void MoveRedrawing(int16_t dh, int16_t dv);
    /** Invalidates a rectangle (window coordinates) in the window. */
    void InvalidateInWindow(const Rect& rect);
    /** Opens a drawing bracket clipped to the visible rectangle (and to
     *  `area` when given), less a deferred rectangle. */
    void BeginDrawing(const Rect* area);
    /** Closes the innermost drawing bracket. */
    void EndDrawing();
    /** Depth of the drawing-state stack. */
    int16_t GetDrawingDepth() const { return drawingDepth; }
    bool IsHilited() const { return hilited; }
    void SetDraggable(bool on) { draggable = on; }
    bool IsDraggable() const { return draggable; }
    void SetDragging(bool on) { dragging = on; }
    bool IsDragging() const { return dragging; }
    /** Drags this view inside its owner (the owner's `DragSubview`). */
    void DragInOwner(const EventRecord& event);
    /** The view holding keyboard focus (kept by the root); null when none. */
    CPlugInView* GetFocus() { return GetRoot()->focus; }
    /** Makes the library's resource file current; answers the previous. */
    static int16_t UseLibraryResources();
    /** Takes back the file that `UseLibraryResources` answered. */
    static void RestoreResources(int16_t previous);

protected:
    /** Sets the root's focus. */
    void SetFocus(CPlugInView* view) { GetRoot()->focus = view; }

private:
    struct DrawingState {
        GrafPtr port = nullptr;
        Point origin;
        digiext::RgnHandle clip = nullptr;
    };

    RGBColor foreColour{0, 0, 0x2222};
    RGBColor backColour{0x8888, 0x8888, 0x8888};
    GrafPtr window = nullptr;
    CPlugInView* owner = nullptr;
    CPlugInView* focus = nullptr;
    bool active = false;
    Point windowOrigin;
    Rect bounds{};
    Rect clipLimit{-32000, -32000, 32000, 32000};
    bool enabled = false;
    bool hilited = false;
    bool draggable = false;
    bool dragging = false;
    uint32_t id;
    CPlugInView* firstChild = nullptr;
    CPlugInView* nextSibling = nullptr;
    DrawingState drawingStack[kDrawingDepth];
    int16_t drawingDepth = 0;
};

/** Withholds drawing under a rectangle of a window (an open pop-up menu):
 *  views of other windows that would draw there are clipped and recorded
 *  (at most 128; -7400 beyond). `rectangle` is in `window`'s coordinates
 *  (null keeps the one stored). A null window ends deferring and redraws
 *  the recorded views, last first. [main thread] */
void SetDeferredDrawing(digiext::GrafPtr window, const Rect* rectangle);
/** Views recorded under the deferred rectangle so far. */
int16_t GetDeferredDrawCount();

/** The modifier keys from the keyboard state map: key codes 55, 56, 58
 *  and 59. [main thread] */
bool IsCommandKeyDown();
bool IsShiftKeyDown();
bool IsOptionKeyDown();
bool IsControlKeyDown();

/** The process group's host yield, run between mouse polls and after each
 *  idle; the library core installs it (a no-op until then). */
using HostYieldProc = void (*)();
void SetHostYieldProc(HostYieldProc proc);
void RunHostYield();
