#pragma once
#include "CControlEditor.h"
#include "hostlibs/HostTextEdit.h"

/**
 * The base of the control editors that take keyboard focus and edit a
 * control value as text in the host's text-editing record; the up and down
 * arrows step discrete values ("reverse" swaps them). [main thread]
 */
class CTextEditEditor : public CControlEditor {
public:
    static constexpr int16_t kUpArrow = 30;
    static constexpr int16_t kDownArrow = 31;

    CTextEditEditor();
    ~CTextEditEditor() override;

    void Deactivate() override;
    void Activate() override;
    /** Allowed keys go to the record; the arrows step the value. */
    void HandleKey(int16_t character, bool* handled) override;
    void EndEditing(bool accept) override;
    bool AcceptsFocus() override;
    void TrackClick(const EventRecord& event, bool synthetic) override;
    void Idle(int32_t argument) override;
    /** Text editors never show the control's highlight. */
    bool IsHighlighted() override;
    /** After group 1, group 2: an optional control id and "reverse". */
    void InitFromDescription(ViewDescriptionParser& parser) override;

    bool IsEditing() const { return record != nullptr; }
    bool IsReverse() const { return reverse; }
    bool WasEdited() const { return edited; }
    /** Whether the record's caret is drawn now (false when not editing). */
    bool IsCaretShown() const { return digiext::TECaretShown(record); }

protected:
    /** The font state around every use of the record. */
    virtual void UseTextState(int16_t* savedFont, int16_t* savedSize, int16_t* savedMode, int16_t* savedFace);
    void RestoreTextState(int16_t font, int16_t size, int16_t mode, int16_t face);
    /** Runs `body` in the record's text state, then puts the port's back. */
    template <typename F>
    void WithTextState(F&& body)
    {
        int16_t font, size, mode, face;
        UseTextState(&font, &size, &mode, &face);
        body();
        RestoreTextState(font, size, mode, face);
    }
    /** The same drawing black on white; the port's colours are put back after. */
    template <typename F>
    void WithRecordDrawing(F&& body)
    {
        RGBColor fore{}, back{};
        digiext::GetForeColor(&fore);
        digiext::GetBackColor(&back);
        digiext::ForeColor(digiext::kBlackColor);
        digiext::BackColor(digiext::kWhiteColor);
        WithTextState(body);
        digiext::RGBForeColor(fore);
        digiext::RGBBackColor(back);
    }
    /** Deactivates and disposes of the record. */
    void DisposeRecord();

    digiext::TEHandle record = nullptr;
    bool reverse = false;
    bool edited = false;
};
