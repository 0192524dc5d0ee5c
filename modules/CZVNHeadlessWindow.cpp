/*
 * Forwards each message a window would show to the sink given at construction, tagged with its
 * event id. Messages are dropped when the sink is empty.
 */
#include "CZVNHeadlessWindow.h"

#include "ZVNEventVocabulary.h"

CZVNHeadlessWindow::CZVNHeadlessWindow(std::shared_ptr<CZVNHostController> controller, MessageSink sink)
    : CZVNModule(std::move(controller), zvnevent::kRootAddress), sink_(std::move(sink))
{
    // Listens on the user-interface connection for application events only.
    RegisterWithController(zvnevent::kGuiConnection, {zvnevent::kApplicationEvent});
}

CZVNHeadlessWindow::~CZVNHeadlessWindow()
{
    UnregisterFromController();
}

void CZVNHeadlessWindow::ShowInfoMessage(const std::string& text)
{
    if (sink_)
        sink_(zvnevent::kInfoMessage, text);
}

void CZVNHeadlessWindow::ShowErrorMessage(const std::string& text)
{
    if (sink_)
        sink_(zvnevent::kErrorMessage, text);
}

void CZVNHeadlessWindow::OnActionMessage(const std::string& text)
{
    if (sink_)
        sink_(zvnevent::kActionMessage, text);
}
