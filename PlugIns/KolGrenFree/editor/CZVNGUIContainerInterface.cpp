#include "CZVNGUIContainerInterface.h"

#include <set>
#include <string>

#include "platform/MessageSink.h"
#include "vstgui/CBitmap.h"

namespace {
std::set<int32_t>& Reported()
{
    static std::set<int32_t> reported;
    return reported;
}
} // namespace

CZVNGUIContainerInterface::~CZVNGUIContainerInterface()
{
    for (auto& [id, bitmap] : bitmaps)
        bitmap->forget();
}

int32_t CZVNGUIContainerInterface::LoadBitmap(int32_t id)
{
    if (auto it = bitmaps.find(id); it != bitmaps.end()) {
        it->second->forget();
        bitmaps.erase(it);
    }
    auto* bitmap = new CBitmap(CResourceDescription(id));
    if (!bitmap->isLoaded()) {
        bitmap->forget();
        ReportMissingBitmap(id);
        return 1;
    }
    bitmaps[id] = bitmap;
    return 0;
}

CBitmap* CZVNGUIContainerInterface::GetBitmap(int32_t id) const
{
    auto it = bitmaps.find(id);
    return it != bitmaps.end() ? it->second : nullptr;
}

void CZVNGUIContainerInterface::ReportMissingBitmap(int32_t id)
{
    if (!Reported().insert(id).second)
        return;
    kg::platform::CurrentMessageSink().Show(
        nullptr, "kolGren Free",
        "The editor picture " + std::to_string(id) +
            " is missing; its control is shown without it. Try to reinstall kolGren Free Plug-In.",
        kg::platform::MessageIcon::Warning, kg::platform::MessageButtons::Ok);
}

void CZVNGUIContainerInterface::ResetMissingReports()
{
    Reported().clear();
}
