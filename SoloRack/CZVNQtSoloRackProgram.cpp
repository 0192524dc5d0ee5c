/*
 * Mirrors the current program for the user interface and owns no widget. Configure keeps the
 * program configuration and, on its first success, creates the editor widget and makes it the main
 * window's central widget. SetConfiguration then takes effect 0 of chain content 0 out of the
 * program, hands it to that widget and asks the widget to attach the editor. Configure must come
 * first: until a widget exists, SetConfiguration only stores the configuration.
 */
#include "CZVNQtSoloRackProgram.h"

#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHostController.h"
#include "CZVNPlugInEditorWidget.h"
#include "CZVNProgramCfg.h"
#include "CZVNSoloRackMainWnd.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"

CZVNQtSoloRackProgram::CZVNQtSoloRackProgram(std::shared_ptr<CZVNHostController> controller,
                                             const std::string& keyAddress)
    : CZVNModule(std::move(controller), keyAddress)
{
    AddEventName(zvnevent::kProgramEvent);
    RegisterWithController(zvnevent::kGuiConnection);
}

CZVNQtSoloRackProgram::~CZVNQtSoloRackProgram()
{
    if (editorWidget_)
        editorWidget_->CloseEditor();
    UnregisterFromController();
}

int32_t CZVNQtSoloRackProgram::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = CZVNModule::Configure(configuration);
    // Kept even when the base Configure fails; the cast yields null for a configuration that is
    // not a program configuration.
    programCfg_ = std::dynamic_pointer_cast<CZVNProgramCfg>(configuration);
    if (result != 0)
        return 1;
    // The widget is created only once; later Configure calls reuse it.
    if (!editorWidget_) {
        const auto controller = GetController();
        // When the root module is not the main window, the widget gets no parent and is not
        // installed as the central widget.
        auto* window = dynamic_cast<CZVNSoloRackMainWnd*>(controller->FindModule(zvnevent::kRootAddress));
        editorWidget_ =
            new CZVNPlugInEditorWidget(window, Qt::WindowFlags(), controller, MakeChainContentEffectKeyAddress(0, 0));
        if (window)
            window->setCentralWidget(editorWidget_);
    }
    return 0;
}

void CZVNQtSoloRackProgram::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    programCfg_ = std::dynamic_pointer_cast<CZVNProgramCfg>(configuration);
    if (!editorWidget_)
        return;
    // A missing level (no program, no chain contents, no content 0, a content of another type, no
    // effect 0) skips configuring the widget, but AttachEditor below still runs.
    if (programCfg_ && programCfg_->GetChainContents()) {
        const auto& contents = programCfg_->GetChainContents()->GetChainContent();
        const auto content = contents.find(0);
        if (content != contents.end()) {
            if (const auto* chainContent = dynamic_cast<const CZVNChainContentCfg*>(content->second.get())) {
                const auto& effects = chainContent->GetEffectModules();
                const auto effect = effects.find(0);
                if (effect != effects.end()) {
                    const auto effectCfg = std::dynamic_pointer_cast<IZVNConfiguration>(effect->second);
                    // Configure comes before SetConfiguration, the same order the module itself
                    // follows.
                    editorWidget_->Configure(effectCfg);
                    editorWidget_->SetConfiguration(effectCfg);
                }
            }
        }
    }
    editorWidget_->AttachEditor();
}
