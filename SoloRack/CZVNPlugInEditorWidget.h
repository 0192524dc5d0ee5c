#pragma once
#include "CZVNModule.h"

#include <QWidget>

class QKeyEvent;

#include <memory>
#include <string>

class CZVNEffectModuleCfg;
namespace Ui {
class PlugInEditorWidget;
}

/** The native window lent to the hosted plug-in's editor, and the module
 *  named after the plug-in's key address (content 0, effect 0) on "GUI
 *  Connection", listening to "FxModuleEvent". It sends its window id to the
 *  plug-in's wrapper ("FxEditorAttach"), takes the editor's size from the
 *  answer ("FxEditorAttached") and fits the main window around it, and tells
 *  the wrapper when the editor closes ("FxEditorClose"). Keys typed while it
 *  has the focus go to the editor ("FxEditorKey"): the plug-in's own child
 *  window never gets Qt's keyboard focus.
 *
 *  The events carry pairs of a number and a pointer: (0, window id) out,
 *  (width, height) back, the height held in the pointer's bits.
 *
 *  [main thread] everything. */
class CZVNPlugInEditorWidget : public QWidget, public CZVNModule {
    Q_OBJECT
public:
    CZVNPlugInEditorWidget(QWidget* parent, Qt::WindowFlags flags, std::shared_ptr<CZVNHostController> controller,
                           const std::string& keyAddress);
    ~CZVNPlugInEditorWidget() override;

    /** Keeps the effect's configuration; answers 0 when it started the
     *  module, 1 without configuration or broker. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** The editor opened with (width, height): fixes the main window to the
     *  editor's width and its height plus menu bar and status bar. */
    void OnFxEditorAttached(const std::pair<int32_t, void*>& values) override;

    /** Sends the attach request with the window id, unless the editor of
     *  the same effect has answered already. A program that hosts another
     *  effect replaces the unit, whose editor then goes with it: the new
     *  unit is asked again. */
    void AttachEditor();
    /** Tells the wrapper that the editor closes (only once it had answered)
     *  and closes the widget. */
    void CloseEditor();
    bool IsAttached() const { return attached_; }

    /** The pair that carries an editor size in "FxEditorAttached". */
    static std::pair<int32_t, void*> PackSize(int32_t width, int32_t height);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    /** Sends the key to the editor; false for a key it does not take. */
    bool SendKey(QKeyEvent* event, bool pressed);

    std::shared_ptr<CZVNEffectModuleCfg> effectCfg_;
    std::unique_ptr<Ui::PlugInEditorWidget> ui_;
    bool attached_ = false;
    /** The effect whose editor answered. */
    std::string attachedEffect_;
};
