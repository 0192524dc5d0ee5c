#pragma once
#include <string>

#include "CCustomView.h"
#include "hostlibs/HostControls.h"

/**
 * A view that wraps a system control of the host's window: the control is
 * made when the view is attached to a window and disposed of when it is
 * detached or destroyed. Only the subclasses are meant to be made.
 * [main thread]
 */
class CMacControlView : public CCustomView {
public:
    CMacControlView();
    ~CMacControlView() override;

    void SetWindow(GrafPtr window) override;
    void Draw(const Rect& area) override;
    /** The host tracks the control from the click. */
    void Click(const EventRecord& event) override;
    void Offset(int16_t dh, int16_t dv) override;
    /** After group 1, group 2: title string, minimum, maximum, value. */
    void InitFromDescription(ViewDescriptionParser& parser) override;

    // ------------------------------------------------------------ added virtual operations, in slot order
    /** The kind of control made (-7400 here). */
    virtual int16_t GetControlKind();
    /** A new invisible control in the view's window. */
    virtual digiext::ControlHandle CreateControl();

    void SetTitle(const std::string& title);
    void SetTitle(const uint8_t* shortTitle);
    const std::string& GetTitle() const { return title; }
    void GetTitle(uint8_t* shortTitle) const;
    digiext::ControlHandle GetControl() const { return control; }
    void SetRange(int16_t minimum, int16_t maximum, int16_t value);
    /** The last part code the host's tracking answered. */
    int16_t GetLastPart() const { return lastPart; }

protected:
    int16_t minimum = 0;
    int16_t maximum = 1;
    int16_t value = 0;

private:
    void DisposeControl();

    digiext::ControlHandle control = nullptr;
    std::string title;
    bool firstDraw = true;
    int16_t lastPart = 0;
};
