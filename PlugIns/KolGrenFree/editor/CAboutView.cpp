#include "CAboutView.h"

#include "vstgui/CBitmap.h"
#include "vstgui/CDrawContext.h"

namespace {
constexpr int32_t kLineHeight = 18;
constexpr const char* kMakerName = "Zelvorn";
constexpr const char* kMakerWeb = "www.zelvorn.com";
constexpr const char* kPartnerWeb = "www.ostrelaudio.com";
} // namespace

CAboutView::CAboutView(const CRect& s, CControlListener* l, CBitmap* bg, const CPoint& bgOffset,
                       const CPoint& txtOffset)
    : CControl(s, l, 0, bg), backgroundOffset(bgOffset), textOffset(txtOffset)
{
}

void CAboutView::SetTitleAndVersion(const std::string& t, const std::string& v)
{
    title = t;
    version = v;
    setDirty(true);
}

void CAboutView::draw(CDrawContext* context)
{
    if (background) {
        if (transparencyEnabled)
            background->drawTransparent(context, size, backgroundOffset);
        else
            background->draw(context, size, backgroundOffset);
    }
    context->setFontColor(fontColor);
    context->setFont(font);
    CRect line(size.left + textOffset.h, size.top + textOffset.v, size.left + textOffset.h + size.width(),
               size.top + textOffset.v + kLineHeight);
    auto next = [&](int32_t step, const std::string& text, CHoriTxtAlign align = kCenterText) {
        line.offset(0, step);
        context->drawString(text, line, false, align);
    };
    switch (mode) {
    case 0:
        next(0, title);
        next(12, "Version: " + version + " ");
        next(12, creditLine + " ");
        break;
    case 1:
        next(0, "Ostrel Audio");
        next(12, title);
        next(36, "Version : " + version + " ");
        next(36, creditLine + " ");
        next(12, kPartnerWeb);
        next(36, "Developed in association with");
        next(12, kMakerName);
        next(12, kMakerWeb);
        break;
    case 3:
        if (!title.empty()) {
            context->setFont(CFontDesc{"Arial", 14, kNormalFace});
            context->drawString(title, line, false, kCenterText);
        }
        if (!freeLines.empty()) {
            line.offset(25, 18);
            context->setFont(CFontDesc{"Arial", 12, kNormalFace});
            for (size_t i = 0; i < freeLines.size(); ++i)
                next(i == 0 ? 0 : 16, freeLines[i], kLeftText);
        }
        break;
    default: // 2: the picture alone
        break;
    }
    setDirty(false);
}

CMouseEventResult CAboutView::onMouseDown(CPoint&, const int32_t& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    if (listener)
        listener->valueChanged(this);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}
