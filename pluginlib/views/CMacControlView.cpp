#include "CMacControlView.h"

#include <algorithm>
#include <cstring>

#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "ViewDescriptionParser.h"

CMacControlView::CMacControlView() = default;

CMacControlView::~CMacControlView()
{
    DisposeControl();
}

void CMacControlView::DisposeControl()
{
    if (control != nullptr)
        digiext::DisposeControl(control);
    control = nullptr;
}

int16_t CMacControlView::GetControlKind()
{
    throw CDAEError(LibraryError::kConsistency);
}

void CMacControlView::SetTitle(const std::string& text)
{
    title = text.substr(0, 255);
}

void CMacControlView::SetTitle(const uint8_t* shortTitle)
{
    title = shortTitle == nullptr ? std::string()
                                  : std::string(reinterpret_cast<const char*>(shortTitle + 1), shortTitle[0]);
}

void CMacControlView::GetTitle(uint8_t* out) const
{
    const size_t n = std::min<size_t>(title.size(), 255);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, title.data(), n);
}

void CMacControlView::SetRange(int16_t min, int16_t max, int16_t v)
{
    minimum = min;
    maximum = max;
    value = v;
}

digiext::ControlHandle CMacControlView::CreateControl()
{
    Rect r{};
    GetRect(&r);
    uint8_t shortTitle[256];
    GetTitle(shortTitle);
    return digiext::NewControl(GetWindow(), r, shortTitle, false, value, minimum, maximum, GetControlKind(), this);
}

void CMacControlView::SetWindow(GrafPtr window)
{
    CCustomView::SetWindow(window);
    if (window != nullptr) {
        if (control == nullptr) {
            control = CreateControl();
            if (control == nullptr)
                throw CDAEError(LibraryError::kNullObject);
        }
        firstDraw = true;
    } else {
        DisposeControl();
    }
}

void CMacControlView::Draw(const Rect&)
{
    if (control == nullptr)
        return;
    if (firstDraw) {
        firstDraw = false;
        digiext::ShowControl(control);
    }
    digiext::Draw1Control(control);
}

void CMacControlView::Click(const EventRecord& event)
{
    if (control != nullptr)
        lastPart = digiext::TrackControl(control, event.where);
}

void CMacControlView::Offset(int16_t dh, int16_t dv)
{
    CCustomView::Offset(dh, dv);
    if (control != nullptr) {
        Rect r{};
        GetRect(&r);
        digiext::MoveControl(control, r.left, r.top);
    }
}

void CMacControlView::InitFromDescription(ViewDescriptionParser& parser)
{
    CCustomView::InitFromDescription(parser);
    const DescriptionToken* t = parser.RequireGroup();
    if (t == nullptr || t->kind != kStringToken)
        throw CDAEError(LibraryError::kConsistency);
    SetTitle(parser.StringValue(t));
    int16_t numbers[3];
    for (int16_t& n : numbers) {
        t = t->next;
        if (t == nullptr || t->kind != kIntegerToken)
            throw CDAEError(LibraryError::kConsistency);
        n = int16_t(t->value);
    }
    if (t->next != nullptr)
        throw CDAEError(LibraryError::kConsistency);
    SetRange(numbers[0], numbers[1], numbers[2]);
}
