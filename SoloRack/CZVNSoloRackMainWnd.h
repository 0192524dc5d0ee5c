#pragma once
#include "CZVNModule.h"
#include "ZVNSoloRackDialogs.h"

#include <QMainWindow>
#include <QVariant>

#include <memory>
#include <string>

class CZVNApplicationCfg;
class CZVNQtSoloRackProgram;
class QLabel;
namespace Ui {
class SoloRackMainWnd;
}

/** The one top-level window of tonehost and the user interface's root module
 *  ("<dict></dict>" on "GUI Connection", listening to "ApplicationEvent"):
 *  power on and off, the preferences and MIDI control routes dialogs, a full
 *  rescan of the plug-ins, the
 *  processing status, the engine's error and information messages, and the
 *  hosted plug-in's editor as central widget (placed there by the program
 *  module). Closing it stops the driver and ends the event loop with 0. Its
 *  position is kept as "MainWndPos" in tonehost's own settings file.
 *
 *  [main thread] everything. */
class CZVNSoloRackMainWnd : public QMainWindow, public CZVNModule {
    Q_OBJECT
public:
    CZVNSoloRackMainWnd(QWidget* parent, Qt::WindowFlags flags, std::shared_ptr<CZVNHostController> controller,
                        const std::string& keyAddress);
    ~CZVNSoloRackMainWnd() override;

    /** The factories of the dialogs that Configure creates; empty ones
     *  create nothing. Set before the window is configured. */
    static void SetDialogFactories(ZVNSoloRackDialogs dialogs);

    /** Keeps the configuration, starts the module and, on success, creates
     *  the dialogs and the program module and configures them with their
     *  subtrees. Answers 0, or 1 without configuration or broker. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Keeps the configuration and hands its subtrees to the program module
     *  and the dialogs without starting anything. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Follows "Running" of the audio configuration in the status bar. */
    void OnModuleUpdate(const std::string& keyAddress) override;
    void ShowInfoMessage(const std::string& text) override;
    void ShowErrorMessage(const std::string& text) override;

    /** Shows "Safe mode activated!" when the safe-mode flag is set. */
    void ShowSafeModeMessage();
    /** Shows the plug-in scan's progress in the status bar ("Scanning
     *  plug-ins: DONE of TOTAL: FILE"); the menus wait until it ends. */
    void ShowScanProgress(const std::string& path, size_t done, size_t total);
    /** Whether the window was asked to close (the program is ending). */
    bool IsClosing() const { return closing_; }
    void SetSafeMode(bool safeMode) { safeMode_ = safeMode; }
    bool IsSafeMode() const { return safeMode_; }
    /** The processing status text ("Power On" or "Power Off"). */
    QString GetStatusText() const;

public slots:
    void ShowPrefsDlg();
    void ShowMidiControlRoutesDlg();
    /** Asks the engine to start the audio driver and MIDI. */
    void ProcessingOn();
    /** Asks the engine to stop the audio driver and MIDI. */
    void ProcessingOff();
    /** Asks the plug-in host to forget its list and remembered failures and
     *  to probe every plug-in file again; the scan shows its progress and
     *  stops when the window closes, as the scan at start does. */
    void RescanPlugIns();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    /** The first show takes the shortcut keys back from a hosted editor. */
    void showEvent(QShowEvent* event) override;

private:
    void UpdateProcessingStatus(const std::string& keyAddress);
    void ShowMessage(const std::string& text, bool error);
    void RestorePosition();
    void SavePosition();

    std::shared_ptr<CZVNApplicationCfg> applicationCfg_;
    std::shared_ptr<QWidget> prefsDlg_;
    std::shared_ptr<QWidget> midiControlRoutesDlg_;
    std::shared_ptr<CZVNQtSoloRackProgram> programModule_;
    QLabel* statusLabel_ = nullptr;
    bool safeMode_ = false;
    std::unique_ptr<Ui::SoloRackMainWnd> ui_;
    bool closing_ = false;
    /** The place kept from the last run (none on a first start), and where
     *  the window was last placed. */
    QVariant stored_;
    QPoint placed_;
    bool shortcutKeysGrabbed_ = false;
};
