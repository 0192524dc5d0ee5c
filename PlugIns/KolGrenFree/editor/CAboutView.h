#pragma once
#include <string>
#include <vector>

#include "vstgui/CColor.h"
#include "vstgui/CControl.h"

/**
 * The about screen's text over its background picture. A left click tells
 * the listener (the splash screen that shows the view), which closes it.
 * Modes: 0 title, version and credit line; 1 the partner's layout; 2 the
 * picture alone; 3 a title and free lines. [main thread]
 */
class CAboutView : public CControl {
public:
    CAboutView(const CRect& size, CControlListener* listener, CBitmap* background, const CPoint& backgroundOffset,
               const CPoint& textOffset);
    CAboutView(const CAboutView&) = default;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(std::string_view name) const override { return name == "CAboutView" || CControl::isTypeOf(name); }
    CView* newCopy() const override { return new CAboutView(*this); }

    void SetTitleAndVersion(const std::string& title, const std::string& version);
    void SetCreditLine(const std::string& credit) { creditLine = credit; }
    void SetFreeLines(std::vector<std::string> lines) { freeLines = std::move(lines); }
    void SetMode(int32_t m) { mode = m; }
    int32_t GetMode() const { return mode; }
    const std::string& GetTitle() const { return title; }
    const std::string& GetVersion() const { return version; }
    const std::string& GetCreditLine() const { return creditLine; }

    /** The credit line a new view starts with. */
    static constexpr const char* kDefaultCredit = "Tube amplifier simulation by Zelvorn";

private:
    CPoint backgroundOffset;
    CPoint textOffset;
    std::string title;
    std::string version;
    std::string creditLine = kDefaultCredit;
    std::string extra1;
    std::string extra2;
    std::vector<std::string> freeLines;
    CFontDesc font{"Arial", 12, kNormalFace};
    CColor fontColor{243, 243, 243, 255};
    int32_t mode = 0;
};
