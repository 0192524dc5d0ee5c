#include "CZVNPlugInEditorWidget.h"

#include "CZVNDataEvent.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHostController.h"
#include "CZVNSoloRackMainWnd.h"
#include "ZVNEventVocabulary.h"
#include "ui_PlugInEditorWidget.h"

#include <QMenuBar>
#include <QStatusBar>

#include <cstdint>

CZVNPlugInEditorWidget::CZVNPlugInEditorWidget(QWidget* parent, Qt::WindowFlags flags,
                                               std::shared_ptr<CZVNHostController> controller,
                                               const std::string& keyAddress)
    : QWidget(parent, flags), CZVNModule(std::move(controller), keyAddress),
      ui_(std::make_unique<Ui::PlugInEditorWidget>())
{
    AddEventName(zvnevent::kFxModuleEvent);
    RegisterWithController(zvnevent::kGuiConnection);
    ui_->setupUi(this);
}

CZVNPlugInEditorWidget::~CZVNPlugInEditorWidget()
{
    UnregisterFromController();
}

int32_t CZVNPlugInEditorWidget::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = CZVNModule::Configure(configuration);
    effectCfg_ = std::dynamic_pointer_cast<CZVNEffectModuleCfg>(configuration);
    return result;
}

void CZVNPlugInEditorWidget::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    effectCfg_ = std::dynamic_pointer_cast<CZVNEffectModuleCfg>(configuration);
}

std::pair<int32_t, void*> CZVNPlugInEditorWidget::PackSize(int32_t width, int32_t height)
{
    return {width, reinterpret_cast<void*>(static_cast<intptr_t>(height))};
}

void CZVNPlugInEditorWidget::AttachEditor()
{
    if (attached_)
        return;
    auto request = std::make_shared<CZVNDataEvent<std::pair<int32_t, void*>>>(
        zvnevent::kGuiConnection, GetId(), GetName(), zvnevent::kFxModuleEvent, zvnevent::kFxEditorAttach);
    // Asking for the id makes the widget a native window the plug-in can draw into.
    request->SetValue({0, reinterpret_cast<void*>(static_cast<uintptr_t>(winId()))});
    if (const auto controller = GetController())
        controller->SendMessage(request);
}

void CZVNPlugInEditorWidget::OnFxEditorAttached(const std::pair<int32_t, void*>& values)
{
    attached_ = true;
    const int32_t width = values.first;
    const auto height = static_cast<int32_t>(reinterpret_cast<intptr_t>(values.second));
    auto* window = dynamic_cast<CZVNSoloRackMainWnd*>(parentWidget());
    if (!window || width <= 0 || height <= 0)
        return;
    window->setFixedSize(width, height + window->menuBar()->height() + window->statusBar()->height());
}

void CZVNPlugInEditorWidget::CloseEditor()
{
    if (attached_) {
        if (const auto controller = GetController())
            controller->SendMessage(std::make_shared<CZVNEvent>(zvnevent::kGuiConnection, GetId(), GetName(),
                                                                zvnevent::kFxModuleEvent, zvnevent::kFxEditorClose));
    }
    close();
}
