#pragma once
#include "vstgui/CControlListener.h"
#include "vstgui/CView.h"

/** Style bits of controls, text views and menus. */
enum CControlStyle : int32_t {
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kShadowText = 1 << 2,
    kLeft = 1 << 3,
    kRight = 1 << 4,
    kTop = 1 << 5,
    kBottom = 1 << 6,
    k3DIn = 1 << 7,
    k3DOut = 1 << 8,
    kPopupStyle = 1 << 9,
    kCheckStyle = 1 << 10,
    kNoTextStyle = 1 << 11,
    kNoDrawStyle = 1 << 12,
    kDoubleClickStyle = 1 << 13,
    kNoFrame = 1 << 14,
};

/** A view with a value in [min, max], a default value, a tag and a
 *  listener that hears of every change the user makes. `beginEdit` and
 *  `endEdit` frame a user's gesture; the frame passes them on to the editor
 *  by tag. [main thread] */
class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, int32_t tag = 0, CBitmap* background = nullptr);
    CControl(const CControl& other);

    virtual void setValue(float v) { value = v; }
    float getValue() const { return value; }
    void setMin(float v) { vmin = v; }
    float getMin() const { return vmin; }
    void setMax(float v) { vmax = v; }
    float getMax() const { return vmax; }
    void setDefaultValue(float v) { defaultValue = v; }
    float getDefaultValue() const { return defaultValue; }
    void setOldValue(float v) { oldValue = v; }
    float getOldValue() const { return oldValue; }
    void setWheelInc(float v) { wheelInc = v; }
    float getWheelInc() const { return wheelInc; }
    void setTag(int32_t t) { tag = t; }
    int32_t getTag() const { return tag; }
    void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }

    /** Keeps the value inside [min, max]. */
    virtual void bounceValue();
    /** Whether the buttons ask for the default value: the left button with
     *  exactly the default-value modifier (Alt). */
    virtual bool checkDefaultValue(int32_t buttons);
    /** Tells the listener of the current value. */
    virtual void valueChanged();

    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing > 0; }

    /** Dirty when the value moved since the last draw or when flagged. */
    bool isDirty() const override;
    void setDirty(bool d = true) override;

    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;
    bool isTypeOf(std::string_view name) const override { return name == "CControl" || CView::isTypeOf(name); }

protected:
    /** The start of a mouse press on a value control: a press of the left
     *  button begins an edit; with the default-value modifier it also sets
     *  the default value and ends the edit at once. Answers what onMouseDown
     *  answers then: kMouseEventHandled when the control goes on with the
     *  press, else the answer for the press that is over. */
    CMouseEventResult beginMouseEdit(int32_t buttons);
    /** Tells the listener and redraws when the value moved. */
    void reportIfDirty();
    /** The same inside an edit of its own (a change made in one step). */
    void reportEditIfDirty();
    /** Steps the value by the wheel increment per notch (a tenth with the
     *  zoom modifier) and reports a change inside one edit. */
    bool applyWheel(float distance, int32_t buttons);

    CControlListener* listener = nullptr;
    int32_t tag = 0;
    float value = 0.0f;
    float oldValue = 1.0f;
    float defaultValue = 0.5f;
    float vmin = 0.0f;
    float vmax = 1.0f;
    float wheelInc = 0.1f;
    int32_t editing = 0;
};
