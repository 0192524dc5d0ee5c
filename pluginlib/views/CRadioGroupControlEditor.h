#pragma once
#include <new>

#include "CControlEditor.h"

/**
 * A stepped control value as a group of buttons ("RadioGroup"): the
 * subviews in chain order stand for steps 0, 1, 2 ...; the button of the
 * current step is shown pressed. With "EnableHighlight" it frames itself
 * in the colour of the host's highlight. [main thread]
 */
class CRadioGroupControlEditor : public CControlEditor {
public:
    CRadioGroupControlEditor() = default;

    /** One selection per click (a synthetic click follows the pointer). */
    void TrackClick(const EventRecord& event, bool synthetic) override;
    /** The highlight frame, when enabled. */
    void Draw(const Rect& area) override;
    /** After the control id, group 3: strings; "EnableHighlight" enables
     *  the frame. */
    void InitFromDescription(ViewDescriptionParser& parser) override;
    void ValueChanged() override;
    void ValueInvalidated() override;
    /** The centre of the button of the current step. */
    void GetAnchorPoint(Point* point) override;

    CPlugInView* GetSelectedButton() const { return selected; }
    bool HasHighlightFrame() const { return highlightFrame; }
    void SetHighlightFrame(bool on) { highlightFrame = on; }

    static CPlugInView* Create() { return new (std::nothrow) CRadioGroupControlEditor; }

private:
    CPlugInView* ButtonAt(int32_t position);

    CPlugInView* selected = nullptr;
    bool highlightFrame = false;
    bool frameDrawn = false;
};
