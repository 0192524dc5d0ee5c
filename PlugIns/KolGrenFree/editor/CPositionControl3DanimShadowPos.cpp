#include "CPositionControl3DanimShadowPos.h"

#include <algorithm>

#include "vstgui/CBitmap.h"

namespace {

CMovieBitmap* MakeView(CBitmap* bitmap, int32_t frames, float value)
{
    const int32_t n = std::max(frames, 1);
    const int32_t w = bitmap ? bitmap->getWidth() : 0;
    const int32_t h = bitmap ? bitmap->getHeight() / n : 0;
    auto* view = new CMovieBitmap(CRect(0, 0, w, h), nullptr, 0, n, h, bitmap, CPoint());
    view->setValue(value);
    return view;
}

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

CPositionControl3DanimShadowPos::CPositionControl3DanimShadowPos(const CRect& s, CControlListener* l, int32_t t,
                                                                 const std::vector<CBitmap*>& pictureList,
                                                                 const std::vector<CBitmap*>& shadowList,
                                                                 int32_t shadowFrameCount, int32_t pictureFrameCount,
                                                                 int32_t hAnchor, int32_t vAnchor)
    : CControl(s, l, t), pictureFrames(std::max(pictureFrameCount, 1)), shadowFrames(std::max(shadowFrameCount, 1)),
      horizontalAnchor(hAnchor), verticalAnchor(vAnchor), pictures(pictureList), shadows(shadowList), drawArea(s)
{
    // A missing bitmap (its resource absent) is simply left out of its list.
    std::erase(pictures, nullptr);
    std::erase(shadows, nullptr);
    for (CBitmap* b : pictures)
        b->remember();
    for (CBitmap* b : shadows)
        b->remember();
    count = static_cast<int32_t>(std::min(pictures.size(), shadows.size()));
    if (count == 0)
        return;
    pictureView = MakeView(pictures[0], pictureFrames, 0.0f);
    shadowView = MakeView(shadows[0], shadowFrames, 0.0f);
    wheelInc = 0.1f;
}

CPositionControl3DanimShadowPos::CPositionControl3DanimShadowPos(const CPositionControl3DanimShadowPos& o)
    : CControl(o), x(o.x), y(o.y), z(o.z), defaultX(o.defaultX), defaultY(o.defaultY), defaultZ(o.defaultZ),
      downX(o.downX), downY(o.downY), downZ(o.downZ), centreDistance(o.centreDistance), fineDivisor(o.fineDivisor),
      pixelShift(o.pixelShift), count(o.count), pictureFrames(o.pictureFrames), shadowFrames(o.shadowFrames),
      horizontalAnchor(o.horizontalAnchor), verticalAnchor(o.verticalAnchor), pictures(o.pictures), shadows(o.shadows),
      pictureOffset(o.pictureOffset), shadowOffset(o.shadowOffset), drawArea(o.drawArea)
{
    for (CBitmap* b : pictures)
        b->remember();
    for (CBitmap* b : shadows)
        b->remember();
    if (o.pictureView)
        pictureView = new CMovieBitmap(*o.pictureView);
    if (o.shadowView)
        shadowView = new CMovieBitmap(*o.shadowView);
}

CPositionControl3DanimShadowPos::~CPositionControl3DanimShadowPos()
{
    if (pictureView)
        pictureView->forget();
    if (shadowView)
        shadowView->forget();
    for (CBitmap* b : pictures)
        b->forget();
    for (CBitmap* b : shadows)
        b->forget();
}

void CPositionControl3DanimShadowPos::SetFrameValue(float v)
{
    v = Clamp(v, 0.0f, 1.0f);
    if (pictureView)
        pictureView->setValue(v);
    if (shadowView)
        shadowView->setValue(v);
    setDirty(true);
}

void CPositionControl3DanimShadowPos::SetDistance(float v)
{
    z = Clamp(v, 0.0f, 1.0f);
    const float c = centreDistance;
    const float m = z <= 0.5f ? 2.0f * z * c : c + (1.0f - c) * 2.0f * (z - 0.5f);
    pictureOffset = CPoint(static_cast<int32_t>(-m * static_cast<float>(pixelShift)),
                           static_cast<int32_t>(static_cast<float>(pixelShift) * m));
    if (count > 0) {
        int32_t i = static_cast<int32_t>(m / (1.0f / static_cast<float>(count)));
        i = std::clamp(i, 0, count - 1);
        if (pictureView->getBackground() != pictures[static_cast<size_t>(i)])
            SelectPicture(i);
        if (shadowView->getBackground() != shadows[static_cast<size_t>(i)])
            SelectShadow(i);
    }
    shadowOffset = CPoint();
    setDirty(true);
}

int32_t CPositionControl3DanimShadowPos::GetPictureIndex() const
{
    if (!pictureView)
        return -1;
    // The first entry of the list that is the picture shown.
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i] == pictureView->getBackground())
            return static_cast<int32_t>(i);
    return -1;
}

void CPositionControl3DanimShadowPos::SelectPicture(int32_t i)
{
    if (i < 0 || i >= static_cast<int32_t>(pictures.size()))
        return;
    const float kept = pictureView ? pictureView->getValue() : 0.0f;
    if (pictureView)
        pictureView->forget();
    pictureView = MakeView(pictures[static_cast<size_t>(i)], pictureFrames, kept);
    setDirty(true);
}

void CPositionControl3DanimShadowPos::SelectShadow(int32_t i)
{
    if (i < 0 || i >= static_cast<int32_t>(shadows.size()) || !shadowView)
        return;
    // The frame geometry stays as it was.
    shadowView->setBackground(shadows[static_cast<size_t>(i)]);
    shadowView->setDirty(true);
    setDirty(true);
}

void CPositionControl3DanimShadowPos::draw(CDrawContext* context)
{
    if (background) {
        if (transparencyEnabled)
            background->drawTransparent(context, size);
        else
            background->draw(context, size);
    }
    if (pictureView && shadowView) {
        const int32_t w = drawArea.width();
        const int32_t h = drawArea.height();
        const int32_t s = static_cast<int32_t>(static_cast<float>(w) * x * 18.0f / 190.0f);
        const int32_t px = static_cast<int32_t>(static_cast<float>(w) * x);
        const int32_t py = static_cast<int32_t>(static_cast<float>(h) * (1.0f - y));

        const CRect& sv = shadowView->getViewSize();
        const int32_t ws = sv.width(), hs = sv.height();
        CRect shadowRect(CPoint(drawArea.left + px - (ws * horizontalAnchor) / 16 + shadowOffset.h + 5,
                                drawArea.top + py - (hs * verticalAnchor) / 16 + shadowOffset.v - 3 + s),
                         CPoint(ws, hs));
        shadowView->setViewSize(shadowRect, false);
        shadowView->setMouseableArea(shadowRect);
        shadowView->draw(context);

        const CRect& pv = pictureView->getViewSize();
        const int32_t wp = pv.width(), hp = pv.height();
        CRect pictureRect(CPoint(drawArea.left + px - (wp * horizontalAnchor) / 16 + pictureOffset.h,
                                 drawArea.top + py - (hp * verticalAnchor) / 16 + pictureOffset.v + s),
                          CPoint(wp, hp));
        pictureView->setViewSize(pictureRect, false);
        pictureView->setMouseableArea(pictureRect);
        pictureView->draw(context);
    }
    setDirty(false);
}

void CPositionControl3DanimShadowPos::clampAll()
{
    x = Clamp(x, vmin, vmax);
    y = Clamp(y, vmin, vmax);
    z = Clamp(z, vmin, vmax);
}

CMouseEventResult CPositionControl3DanimShadowPos::onMouseDown(CPoint& where, const int32_t& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    beginEdit();
    if (checkDefaultValue(buttons)) {
        x = defaultX;
        y = defaultY;
        z = defaultZ;
        setDirty(true);
        // Reported, so that the parameters follow the restored position.
        valueChanged();
        invalid();
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    downX = x;
    downY = y;
    downZ = z;
    if (buttons & kControl)
        return kMouseEventHandled;
    return onMouseMoved(where, buttons);
}

CMouseEventResult CPositionControl3DanimShadowPos::onMouseMoved(CPoint& where, const int32_t& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventHandled;
    const float w = static_cast<float>(std::max(drawArea.width(), 1));
    const float h = static_cast<float>(std::max(drawArea.height(), 1));
    x = static_cast<float>(where.h - pictureOffset.h - drawArea.left) / w;
    y = 1.0f - static_cast<float>(where.v - pictureOffset.v - drawArea.top) / h;
    if (buttons & kControl) {
        x = (x - downX) / fineDivisor + downX;
        y = (y - downY) / fineDivisor + downY;
    }
    clampAll();
    setDirty(true);
    if (isDirty() && listener)
        listener->valueChanged(this);
    if (isDirty())
        invalid();
    return kMouseEventHandled;
}

CMouseEventResult CPositionControl3DanimShadowPos::onMouseUp(CPoint&, const int32_t&)
{
    endEdit();
    return kMouseEventHandled;
}

bool CPositionControl3DanimShadowPos::onWheel(const CPoint&, const float& distance, const int32_t& buttons)
{
    if (!mouseEnabled)
        return false;
    z += (buttons & kControl) ? wheelInc * distance * 0.1f : wheelInc * distance;
    clampAll();
    setDirty(true);
    if (isDirty() && listener) {
        beginEdit();
        listener->valueChanged(this);
        endEdit();
    }
    invalid();
    return true;
}
