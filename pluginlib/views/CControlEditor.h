#pragma once
#include <cstdint>

#include "CCustomView.h"

class CControlView;

/**
 * The base of the control editors: a view that shows one control value and
 * lets the user change it. It is bound to a `CControlView` found by its
 * four-character control id (the ids 'NoID', 'NoId' and 'NONE' leave it
 * unbound), reads value, default and step count through it, writes through
 * it, and frames every click with the instance's touch and release of the
 * control so that automation records one gesture. Unbound, it works on a
 * value of its own with one step and default 0. [main thread]
 */
class CControlEditor : public CCustomView {
public:
    explicit CControlEditor(uint32_t id = kNoneID);
    /** Leaves the control view's chain when still bound. */
    ~CControlEditor() override;

    void GetControlIndex(int32_t* index) override;
    bool IsHighlighted() override;
    void GetHighlight(int16_t* state, int16_t* value, uint8_t* text) override;
    /** Binds to the control view of the control id, then the subviews. */
    void AttachSubviews() override;
    /** Unbinds, then the subviews. */
    void DetachSubviews() override;
    /** The edit gesture: touch, option-click reset or tracking, release. */
    void Click(const EventRecord& event) override;
    /** After group 1, group 2: exactly one four-character code, the control
     *  id (-7053 without the group, -7400 for another shape). */
    void InitFromDescription(ViewDescriptionParser& parser) override;

    // ------------------------------------------------------------ added virtual operations, in slot order
    virtual int32_t GetDefaultValue();
    virtual void SetValue(int32_t value);
    /** The bound value changed: bring the picture up to date now. */
    virtual void ValueChanged();
    /** The value changed while drawing is not wanted: invalidate. */
    virtual void ValueInvalidated();
    /** A point that stands for the editor on screen (the centre here). */
    virtual void GetAnchorPoint(Point* point);

    // ------------------------------------------------------------ plain members
    int32_t GetValue();
    int32_t GetStepCount();
    int32_t StepToValue(int32_t step);
    int32_t ValueToStep(int32_t value);
    int32_t GetStep();
    void SetStep(int32_t step);
    /** Binds a control view (null unbinds); a second binding while bound is
     *  -7400. */
    void SetControlView(CControlView* view);
    CControlView* GetControlView() const { return controlView; }
    CControlEditor* GetNextEditor() const { return nextEditor; }
    void SetNextEditor(CControlEditor* next) { nextEditor = next; }
    uint32_t GetControlID() const { return controlId; }
    void SetControlID(uint32_t id) { controlId = id; }

    /** The control view of `controlId` seen from `start`: searched in each
     *  owner up to the root; made (unbound, beside the root's first child)
     *  when none has the id; null for the no-control ids or a root without
     *  children. */
    static CControlView* FindControlView(CPlugInView* start, uint32_t controlId);
    /** True for 'NoID', 'NoId' and 'NONE'. */
    static bool IsNoControlID(uint32_t id);

protected:
    /** Reads the control id group (used by editors that read it their way). */
    void ReadControlIDGroup(ViewDescriptionParser& parser);
    /** The instance's `Idle` while bound to a process control with one. */
    void IdleInstance();

private:
    uint32_t controlId = kNoneID;
    CControlView* controlView = nullptr;
    int32_t unboundValue = 0;
    CControlEditor* nextEditor = nullptr;
};
