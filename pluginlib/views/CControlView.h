#pragma once
#include "CPlugInView.h"

#include <cstdint>

/** A view bound to one control of a process by its 1-based index. It keeps
 *  the value it last showed and its highlight state. [main thread] */
class CControlView : public CPlugInView {
public:
    explicit CControlView(uint32_t id = 0x4E4F4E45 /* 'NONE' */);

    bool IsProcessControl() override { return process != nullptr; }
    void GetControlIndex(int32_t* index) override { *index = controlIndex; }

    /** Binds the view to a process and control index (null and 0 unbind);
     *  with `show` 1 the given current value is shown. */
    static void AttachControl(CControlView* view, void* process, int32_t index, uint8_t show, int32_t value = 0);
    /** Shows a control's current value in every editor of the view. */
    static void RefreshEditors(CControlView* view, int32_t value);

    uint8_t GetHighlight() const { return highlight; }
    void GetHighlightColour(int16_t* a, int16_t* b, int32_t* out) const;
    /** Changes the highlight; redraws only when a value changes. */
    void SetHighlight(uint8_t on);
    void SetHighlightColour(int16_t a, int16_t b, int32_t* out);

    int32_t GetShownValue() const { return controlValue; }
    void* GetProcess() const { return process; }
    /** Redraws so far (for the editor chain). */
    int32_t GetRedrawCount() const { return redraws; }

private:
    int32_t controlValue = int32_t(0x80000000u);
    void* process = nullptr;
    int32_t controlIndex = 0;
    uint8_t highlight = 0;
    int16_t colourA = 0;
    int16_t colourB = 0;
    int32_t redraws = 0;
};
