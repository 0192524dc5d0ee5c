#include "CNoResourceView.h"

#include "ViewRegistry.h"

CNoResourceView::CNoResourceView(int32_t width, int32_t height)
{
    SetSize(width, height);
}

CNoResourceView::~CNoResourceView() = default;

CNoResourceView::Description CNoResourceView::ParseDescription(const std::string& text)
{
    Description d;
    if (text.size() < 2 || text[0] != '!')
        return d;
    const size_t open = text.find('[');
    if (open == std::string::npos || open < 2 || text.back() != ']')
        return d;
    d.type = text.substr(1, open - 1);
    const std::string args = text.substr(open + 1, text.size() - open - 2);
    if (!args.empty()) {
        // One argument: a quoted four-character id in parentheses.
        if (args.size() != 8 || args[0] != '(' || args[1] != '\'' || args[6] != '\'' || args[7] != ')')
            return d;
        uint32_t id = 0;
        for (int i = 2; i < 6; ++i)
            id = (id << 8) | static_cast<uint8_t>(args[i]);
        constexpr uint32_t kNoIDs[] = {0x4E6F4944 /* NoID */, 0x4E6F4964 /* NoId */, 0x4E4F4E45 /* NONE */};
        for (uint32_t none : kNoIDs)
            if (id == none)
                id = 0;
        d.id = id;
    }
    d.valid = !d.type.empty();
    return d;
}

CPlugInView* CNoResourceView::AddSubview(const std::string& description)
{
    const Description d = ParseDescription(description);
    if (!d.valid)
        return nullptr;
    CPlugInView* view = ViewRegistry::CreateView(d.type);
    if (view == nullptr)
        return nullptr;
    int32_t size[2] = {0, 0};
    GetSize(size);
    view->SetSize(size[0], size[1]);
    AddChild(view);
    return view;
}

void CNoResourceView::Draw(const void* rectangle)
{
    for (CPlugInView* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        child->Draw(rectangle);
}

void CNoResourceView::Connect(bool connect)
{
    CPlugInView::Connect(connect);
    for (CPlugInView* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        child->Connect(connect);
}
