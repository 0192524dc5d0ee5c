#include "CPlugInView.h"

#include <algorithm>

namespace {
constexpr uint32_t kNone = 0x4E4F4E45; // 'NONE'
}

CPlugInView::CPlugInView(uint32_t idIn) : id(idIn) {}

CPlugInView::~CPlugInView()
{
    for (CPlugInView* child : children)
        delete child;
}

int32_t CPlugInView::Initialize() { return 0; }
void CPlugInView::Connect(bool) {}

void CPlugInView::Deactivate()
{
    active = false;
    for (CPlugInView* child : children)
        child->Deactivate();
}

void CPlugInView::Activate()
{
    active = true;
    for (CPlugInView* child : children)
        child->Activate();
}

void CPlugInView::Draw(const void*) {}
CPlugInView* CPlugInView::FindSubview(int32_t) { return nullptr; }
void CPlugInView::GetProperty(int32_t* out) { *out = 0; }

void CPlugInView::GetSize(int32_t* out)
{
    out[0] = size[0];
    out[1] = size[1];
}

void CPlugInView::HandleKey(const void*, uint8_t* handled) { *handled = 0; }
void CPlugInView::HandleMouse(const void*) {}
uint8_t CPlugInView::IsContainer() { return 0; }
bool CPlugInView::IsProcessControlView() const { return false; }
int32_t CPlugInView::GetControlIndex() const { return 0; }

void CPlugInView::MoveTo(int32_t xIn, int32_t yIn)
{
    x = xIn;
    y = yIn;
}

CPlugInView* CPlugInView::FindViewByID(uint32_t wanted)
{
    if (wanted == kNone)
        return nullptr;
    if (id == wanted)
        return this;
    for (CPlugInView* child : children)
        if (CPlugInView* found = child->FindViewByID(wanted))
            return found;
    return nullptr;
}

void CPlugInView::AddChild(CPlugInView* child)
{
    child->owner = this;
    children.push_back(child);
}

CPlugInView* CPlugInView::GetFirstChild() const
{
    return children.empty() ? nullptr : children.front();
}

CPlugInView* CPlugInView::GetNextSibling() const
{
    if (owner == nullptr)
        return nullptr;
    auto& siblings = owner->children;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end() || ++it == siblings.end())
        return nullptr;
    return *it;
}

void CPlugInView::SetSize(int32_t width, int32_t height)
{
    size[0] = width;
    size[1] = height;
}
