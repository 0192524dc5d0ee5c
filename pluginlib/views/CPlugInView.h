#pragma once
#include <cstdint>
#include <vector>

/** The base view of a process's editor: a tree of views with a four-character
 *  id each, an active flag, a size and a property word. The process owns its
 *  root view; a view owns its children. [main thread] */
class CPlugInView {
public:
    explicit CPlugInView(uint32_t id = 0x4E4F4E45 /* 'NONE' */);
    virtual ~CPlugInView();
    CPlugInView(const CPlugInView&) = delete;
    CPlugInView& operator=(const CPlugInView&) = delete;

    /** Called once after the process made the view; 0 = success. */
    virtual int32_t Initialize();
    /** The process binds (true) or unbinds (false) its control views. */
    virtual void Connect(bool connect);
    /** Clear / set the active flag on the view and all its subviews. */
    virtual void Deactivate();
    virtual void Activate();
    /** Draws the part of the view inside the rectangle (nothing to draw here). */
    virtual void Draw(const void* rectangle);
    /** The subview that answers for a host key, or null. */
    virtual CPlugInView* FindSubview(int32_t key);
    /** Writes the view's property word (0 by default). */
    virtual void GetProperty(int32_t* out);
    /** Writes the view's size as two 32-bit words. */
    virtual void GetSize(int32_t* out);
    /** Sets `handled` to 1 when the view used the key. */
    virtual void HandleKey(const void* event, uint8_t* handled);
    /** A mouse-down event. */
    virtual void HandleMouse(const void* event);
    /** 1 when the view is a container that answers property queries. */
    virtual uint8_t IsContainer();
    /** True for a view bound to a control by 1-based index. */
    virtual bool IsProcessControlView() const;
    /** The bound control index (0 = none). */
    virtual int32_t GetControlIndex() const;
    /** Moves the view. */
    virtual void MoveTo(int32_t x, int32_t y);

    /** Depth-first search for an id; 'NONE' gives null. */
    CPlugInView* FindViewByID(uint32_t id);
    /** Takes a child view (owned from now on). */
    void AddChild(CPlugInView* child);
    CPlugInView* GetFirstChild() const;
    CPlugInView* GetNextSibling() const;
    CPlugInView* GetOwner() const { return owner; }
    uint32_t GetID() const { return id; }
    bool IsActive() const { return active; }
    int32_t GetX() const { return x; }
    int32_t GetY() const { return y; }
    /** Sets the size the view reports. */
    void SetSize(int32_t width, int32_t height);

private:
    uint32_t id;
    bool active = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t size[2] = {0, 0};
    CPlugInView* owner = nullptr;
    std::vector<CPlugInView*> children;
};
