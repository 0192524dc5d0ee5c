#pragma once
#include <new>
#include <cstdint>

#include "CCustomView.h"
#include "hostlibs/HostTextEdit.h"

/**
 * A text in a box ("StaticText"), at most 255 characters, drawn line by
 * line with a justification; subclasses that accept focus edit it in place
 * in the host's text-editing record. [main thread]
 */
class CStaticTextView : public CCustomView {
public:
    CStaticTextView() = default;
    ~CStaticTextView() override;

    /** After group 1, group 2: justification keywords and strings (the last
     *  string is the text). */
    void InitFromDescription(ViewDescriptionParser& parser) override;
    void Draw(const Rect& area) override;
    void GetForeColor(RGBColor* colour) override;
    void BeginEditing() override;
    void EndEditing(bool accept) override;
    void HandleKey(int16_t character, bool* handled) override;
    void TrackClick(const EventRecord& event, bool synthetic) override;
    void Idle(int32_t argument) override;
    void Activate() override;
    void Deactivate() override;

    // ------------------------------------------------------------ added virtual operations, in slot order
    virtual int16_t GetFontNumber();
    virtual int16_t GetFontSize();
    virtual int16_t GetFontStyle();
    /** The rectangle the text is edited in, from the view rectangle. */
    virtual void GetTextRect(Rect* rect);
    /** The host scrap's text as a short string (256 bytes). */
    virtual void GetClipboardText(uint8_t* text);
    virtual void DrawText();
    virtual void DrawTextInRect(const char* text, int32_t length, const Rect& rect, int16_t justification);

    /** Stores a short string (cut to 255); redraws when attached and
     *  changed. */
    void SetText(const uint8_t* shortText);
    void SetText(const char* text, int32_t length);
    /** Copies the text as a short string (256 bytes). */
    void GetText(uint8_t* shortText) const;
    const uint8_t* Text() const { return text; }
    int16_t GetJustification() const { return justification; }
    void SetJustification(int16_t j) { justification = j; }
    bool IsEditing() const { return edit != nullptr; }

    static CPlugInView* Create() { return new (std::nothrow) CStaticTextView; }

private:
    digiext::TEHandle edit = nullptr;
    uint8_t text[256] = {};
    bool changed = false;
    int16_t justification = 0;
    RGBColor savedFore;
    RGBColor savedBack;
};
