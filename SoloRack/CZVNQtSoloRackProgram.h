#pragma once
#include "CZVNModule.h"

#include <memory>
#include <string>

class CZVNPlugInEditorWidget;
class CZVNProgramCfg;

/** The user interface's mirror of the current program ("<dict><key>Current
 *  Program</key></dict>" on "GUI Connection", listening to "ProgramEvent").
 *  It creates the plug-in editor widget once, as the main window's central
 *  widget, hands it the configuration of the hosted effect (content 0,
 *  effect 0) and asks it to attach the editor at every new program
 *  configuration until the editor has answered.
 *
 *  [main thread] everything. */
class CZVNQtSoloRackProgram : public CZVNModule {
public:
    CZVNQtSoloRackProgram(std::shared_ptr<CZVNHostController> controller, const std::string& keyAddress);
    /** Closes the editor (when there is a widget) and unregisters; the
     *  widget itself belongs to the main window. */
    ~CZVNQtSoloRackProgram() override;

    /** Keeps the program configuration, starts the module and, the first
     *  time, creates the editor widget in the main window ("<dict></dict>").
     *  Answers 0, or 1 without configuration or broker. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Keeps the configuration, configures the editor widget with the hosted
     *  effect's configuration when the program has one, and asks the widget
     *  to attach the editor. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;

    /** The editor widget, null before the first successful Configure. */
    CZVNPlugInEditorWidget* GetEditorWidget() const { return editorWidget_; }

private:
    std::shared_ptr<CZVNProgramCfg> programCfg_;
    CZVNPlugInEditorWidget* editorWidget_ = nullptr;
};
