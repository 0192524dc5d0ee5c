#pragma once
#include <new>

#include "CControlEditor.h"

/**
 * A control value as a thumb on an engraved groove ("Slider"). Taller than
 * wide is vertical (lowest value at the bottom), otherwise horizontal
 * (lowest value at the left); "reverse" turns it round. The thumb is a
 * plate subview of its own. A drag moves the value by the pointer's
 * distance from where it began (six times finer with the command key); a
 * click on the groove does not jump. [main thread]
 */
class CSliderControlEditor : public CControlEditor {
public:
    static constexpr uint32_t kThumbID = 0x4B6E6F62; // 'Knob'

    CSliderControlEditor() = default;

    /** Makes the thumb view, then the base. */
    void Attach() override;
    /** Only a slider without an owner erases (grey 0x8888). */
    void EraseBackground(const Rect& area) override;
    /** The groove. */
    void Draw(const Rect& area) override;
    void TrackClick(const EventRecord& event, bool synthetic) override;
    /** After the control id, group 3: empty or "reverse". */
    void InitFromDescription(ViewDescriptionParser& parser) override;
    void ValueChanged() override;
    void ValueInvalidated() override;
    /** The centre of the thumb. */
    void GetAnchorPoint(Point* point) override;

    // ------------------------------------------------------------ added virtual operations, in slot order
    virtual void GetThumbRect(Rect* thumb);
    /** How much finer a drag with the command key is. */
    virtual int32_t GetFineFactor();
    /** No caller in this library. */
    virtual void ThumbHook(int32_t);

    bool IsReverse() const { return reverse; }
    void SetReverse(bool on) { reverse = on; }
    CCustomView* GetThumbView() const { return thumb; }

    static CPlugInView* Create() { return new (std::nothrow) CSliderControlEditor; }

private:
    CCustomView* thumb = nullptr;
    bool reverse = false;
    int16_t thumbHeight = 0;
    int16_t thumbWidth = 0;
};
