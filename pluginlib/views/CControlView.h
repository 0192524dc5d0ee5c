#pragma once
#include <new>
#include <cstdint>

#include "CCustomView.h"

class CControlEditor;

/**
 * One control value in a window. It owns nothing visible: the control
 * editors chained to it draw and edit its value. It keeps a value, a number
 * of steps, a default, a name and the highlight that the host signals for
 * the control, and tells its editors when any of these change.
 * [main thread]
 */
class CControlView : public CCustomView {
public:
    explicit CControlView(uint32_t id = kNoneID);
    /** Unchains every editor (it never deletes them). */
    ~CControlView() override;

    bool IsProcessControl() override;
    bool IsHighlighted() override;
    void GetHighlight(int16_t* state, int16_t* value, uint8_t* text) override;
    /** After group 1: name string, step count, value, optional default. */
    void InitFromDescription(ViewDescriptionParser& parser) override;

    // ------------------------------------------------------------ added virtual operations, in slot order
    virtual int32_t GetStepCount();
    virtual int32_t GetDefaultValue();
    virtual int32_t GetValue();
    virtual void SetValue(int32_t value);
    /** The name as a short string (64 bytes). */
    virtual void GetName(uint8_t* name);
    /** The decimal form of the value's upper 16 bits (short string of
     *  `width` + 1 bytes at most). */
    virtual void ValueToText(int32_t value, uint8_t* text, int32_t width);
    /** 0 when the text was accepted, with the value. */
    virtual int32_t TextToValue(const uint8_t* text, int32_t* value);
    virtual void IsKeyAllowed(int16_t key, bool* allowed);
    /** Redraws every editor when the flag changes. */
    virtual void SetHighlighted(bool on);
    /** Stores state and value (redrawing the editors when either changed)
     *  and always the text (short string, may be null). */
    virtual void SetHighlight(int16_t state, int16_t value, const uint8_t* text);

    // ------------------------------------------------------------ editor chain
    /** Appends an editor (null ignored), binds it and lets it show the value. */
    void AddEditor(CControlEditor* editor);
    /** Unlinks an editor and clears its binding. */
    void RemoveEditor(CControlEditor* editor);
    void RemoveAllEditors();
    /** `ValueChanged` on every editor, in chain order. */
    void RefreshEditors();
    /** `ValueInvalidated` on every editor, in chain order. */
    void InvalidateEditors();
    CControlEditor* GetFirstEditor() const { return firstEditor; }

    // ------------------------------------------------------------ steps
    /** Fewer than 2 steps: -2^31; the middle step of an odd count: 0;
     *  otherwise the step spread over the whole range. */
    int32_t StepToValue(int32_t step);
    /** The inverse of `StepToValue`. */
    int32_t ValueToStep(int32_t value);
    int32_t GetStep() { return ValueToStep(GetValue()); }
    void SetStep(int32_t step) { SetValue(StepToValue(step)); }
    /** The step conversions for a step count. */
    static int32_t StepToValue(int32_t step, int32_t steps);
    static int32_t ValueToStep(int32_t value, int32_t steps);

    /** Sets the fields a description would (for windows built in code). */
    void SetStepCount(int32_t steps) { stepCount = steps; }
    void SetDefaultValue(int32_t value) { defaultValue = value; }
    void SetName(const uint8_t* name);

    static CPlugInView* Create() { return new (std::nothrow) CControlView; }

private:
    void RedrawEditors();

    CControlEditor* firstEditor = nullptr;
    int32_t stepCount = 1;
    int32_t value = INT32_MIN;
    int32_t defaultValue = 0;
    uint8_t name[64] = {};
    bool highlighted = false;
    int16_t highlightState = 0;
    int32_t highlightValue = 0;
    uint8_t highlightText[256] = {};
};
