/*
 * Builds the top-level window and acts as the user interface's root module. The constructor wires
 * the menu actions to slots, adds the permanent status label, fixes the window size and places the
 * window. Configure uses the shared dialog factories and a new program module, configuring each
 * one with its own subtree of the application configuration; SetConfiguration passes later
 * subtrees along the same way. The slots and closeEvent send start, stop and rescan events to the
 * engine's modules, and OnModuleUpdate follows the audio configuration's running state. Once
 * closing_ is set, messages go to stderr instead of modal boxes.
 */
#include "CZVNSoloRackMainWnd.h"

#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <cstdio>

#include "CZVNASIOCfg.h"
#include "CZVNApplicationCfg.h"
#include "CZVNHostController.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDIRoutesCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNQtSoloRackProgram.h"
#include "ZVNEventVocabulary.h"
#include "ZVNDialogPosition.h"
#include "ZVNHostSettings.h"
#include "ZVNShortcutKeys.h"
#include "ui_SoloRackMainWnd.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>

namespace {

// Key addresses used by SendEvent and by the dialog factories; UpdateProcessingStatus compares
// incoming addresses with the audio one.
constexpr const char* kAsioAddress = "<dict><key>ASIO Host Configuration</key></dict>";
constexpr const char* kMidiAddress = "<dict><key>MIDI Interface Configuration</key></dict>";
constexpr const char* kPreferencesAddress = "<dict><key>Preferences</key></dict>";
constexpr const char* kControlRoutesAddress =
    "<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Control Routes</key></dict></dict></dict>";
constexpr const char* kCurrentProgramAddress = "<dict><key>Current Program</key></dict>";
constexpr const char* kPlugInHostAddress = "<dict><key>VST Host Configuration</key></dict>";
// CustomizeWindowHint with only the close button hint gives the dialogs a title bar and a close
// button, but no minimize or maximize buttons.
constexpr Qt::WindowFlags kDialogFlags = Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;

// A function-local static shared by every window: SetDialogFactories replaces it and Configure
// reads it, so the factories must be set before Configure.
ZVNSoloRackDialogs& DialogFactories()
{
    static ZVNSoloRackDialogs dialogs;
    return dialogs;
}

// Each accessor answers null when any level of the tree is missing, so its result can go straight
// to Configure or SetConfiguration.
std::shared_ptr<CZVNPreferencesCfg> PreferencesOf(const std::shared_ptr<CZVNApplicationCfg>& application)
{
    return application ? application->GetPreferences() : nullptr;
}

std::shared_ptr<CZVNProgramCfg> ProgramOf(const std::shared_ptr<CZVNApplicationCfg>& application)
{
    const auto preferences = PreferencesOf(application);
    return preferences ? preferences->GetCurrentProgram() : nullptr;
}

std::shared_ptr<IZVNConfiguration> ControlRoutesOf(const std::shared_ptr<CZVNApplicationCfg>& application)
{
    const auto program = ProgramOf(application);
    const auto routes = program ? program->GetMIDIRoutes() : nullptr;
    return routes ? routes->GetControlRoutes() : nullptr;
}

// Null for an empty dialog or for one that is not an IZVNModule; such a dialog can still be shown
// but is never configured.
IZVNModule* ModuleOf(const std::shared_ptr<QWidget>& dialog)
{
    return dynamic_cast<IZVNModule*>(dialog.get());
}

} // namespace

CZVNSoloRackMainWnd::CZVNSoloRackMainWnd(QWidget* parent, Qt::WindowFlags flags,
                                         std::shared_ptr<CZVNHostController> controller, const std::string& keyAddress)
    : QMainWindow(parent, flags), CZVNModule(std::move(controller), keyAddress),
      ui_(std::make_unique<Ui::SoloRackMainWnd>())
{
    ui_->setupUi(this);
    AddEventName(zvnevent::kApplicationEvent);
    RegisterWithController(zvnevent::kGuiConnection);

    connect(ui_->actionPreferences, &QAction::triggered, this, &CZVNSoloRackMainWnd::ShowPrefsDlg);
    connect(ui_->actionMIDI_Control_Routes, &QAction::triggered, this, &CZVNSoloRackMainWnd::ShowMidiControlRoutesDlg);
    connect(ui_->actionPower_On, &QAction::triggered, this, &CZVNSoloRackMainWnd::ProcessingOn);
    connect(ui_->actionPower_Off, &QAction::triggered, this, &CZVNSoloRackMainWnd::ProcessingOff);
    connect(ui_->actionRescan_Plug_ins, &QAction::triggered, this, &CZVNSoloRackMainWnd::RescanPlugIns);

    // Created without a parent; insertPermanentWidget reparents it to the status bar, which then
    // owns it.
    statusLabel_ = new QLabel(tr("Power Off"));
    statusLabel_->setObjectName(QStringLiteral("processingStatus"));
    statusLabel_->setFixedWidth(100);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setToolTip(tr("The current processing status"));
    statusBar()->insertPermanentWidget(0, statusLabel_, 0);
    statusBar()->setSizeGripEnabled(false);

    ui_->menuFile->setTitle(QStringLiteral("kolGren"));
    setFixedSize(size());
    setWindowTitle(QStringLiteral("kolGren Free"));
    setWindowIcon(QIcon(QStringLiteral(":/SoloRack/Bitmaps/SoloRack/icon_application_kolgren.ico")));
    safeMode_ = false;
    // Placement uses the size fixed just above.
    RestorePosition();
}

CZVNSoloRackMainWnd::~CZVNSoloRackMainWnd()
{
    // The window leaves the controller before anything is released, and it saves its position
    // while the window still exists. The program module is released before the dialogs and the
    // configuration.
    UnregisterFromController();
    SavePosition();
    programModule_.reset();
    midiControlRoutesDlg_.reset();
    prefsDlg_.reset();
    applicationCfg_.reset();
}

void CZVNSoloRackMainWnd::SetDialogFactories(ZVNSoloRackDialogs dialogs)
{
    DialogFactories() = std::move(dialogs);
}

int32_t CZVNSoloRackMainWnd::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    // The configuration is kept even on failure, but then no dialog or module is created.
    const int32_t result = CZVNModule::Configure(configuration);
    applicationCfg_ = std::dynamic_pointer_cast<CZVNApplicationCfg>(configuration);
    if (result != 0)
        return 1;

    const auto controller = GetController();
    const ZVNSoloRackDialogs& factories = DialogFactories();
    // With an empty factory the member keeps its earlier value (null on the first call), and the
    // ModuleOf check below reconfigures whatever it holds.
    if (factories.preferences)
        prefsDlg_ = factories.preferences(this, kDialogFlags, controller, kPreferencesAddress);
    if (IZVNModule* dialog = ModuleOf(prefsDlg_))
        dialog->Configure(PreferencesOf(applicationCfg_));
    if (factories.midiControlRoutes)
        midiControlRoutesDlg_ = factories.midiControlRoutes(this, kDialogFlags, controller, kControlRoutesAddress);
    if (IZVNModule* dialog = ModuleOf(midiControlRoutesDlg_))
        dialog->Configure(ControlRoutesOf(applicationCfg_));
    // Every successful Configure creates a new program module, replacing any earlier one.
    programModule_ = std::make_shared<CZVNQtSoloRackProgram>(controller, kCurrentProgramAddress);
    programModule_->Configure(ProgramOf(applicationCfg_));
    return 0;
}

void CZVNSoloRackMainWnd::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    applicationCfg_ = std::dynamic_pointer_cast<CZVNApplicationCfg>(configuration);
    // Before a successful Configure there is no program module, so only the dialogs receive their
    // subtrees.
    if (programModule_)
        programModule_->SetConfiguration(ProgramOf(applicationCfg_));
    if (IZVNModule* dialog = ModuleOf(prefsDlg_))
        dialog->SetConfiguration(PreferencesOf(applicationCfg_));
    if (IZVNModule* dialog = ModuleOf(midiControlRoutesDlg_))
        dialog->SetConfiguration(ControlRoutesOf(applicationCfg_));
}

void CZVNSoloRackMainWnd::OnModuleUpdate(const std::string& keyAddress)
{
    UpdateProcessingStatus(keyAddress);
}

void CZVNSoloRackMainWnd::UpdateProcessingStatus(const std::string& keyAddress)
{
    // Updates from any other module address leave the status unchanged.
    if (keyAddress != kAsioAddress)
        return;
    const auto preferences = PreferencesOf(applicationCfg_);
    const auto asio = preferences ? preferences->GetASIOHostConfiguration() : nullptr;
    if (!asio)
        return;
    // A value for which neither running nor !running holds leaves the label and both actions as
    // they are.
    const ZVNTribool running = asio->GetRunning();
    if (running) {
        statusLabel_->setText(tr("Power On"));
        // Only the action that would change the state stays enabled.
        ui_->actionPower_On->setEnabled(false);
        ui_->actionPower_Off->setEnabled(true);
    } else if (!running) {
        statusLabel_->setText(tr("Power Off"));
        ui_->actionPower_On->setEnabled(true);
        ui_->actionPower_Off->setEnabled(false);
    }
}

QString CZVNSoloRackMainWnd::GetStatusText() const
{
    // statusLabel_ is created in the constructor, so it is never null here.
    return statusLabel_->text();
}

void CZVNSoloRackMainWnd::ShowMessage(const std::string& text, bool error)
{
    // A closing window asks nobody to click: the program is ending.
    if (closing_) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    // The text is converted as UTF-8 using its explicit length; exec blocks in a nested event loop
    // until Ok is clicked.
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, windowTitle(),
                    QString::fromUtf8(text.data(), qsizetype(text.size())), QMessageBox::Ok, this,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.exec();
}

void CZVNSoloRackMainWnd::ShowInfoMessage(const std::string& text)
{
    ShowMessage(text, false);
}

void CZVNSoloRackMainWnd::ShowErrorMessage(const std::string& text)
{
    ShowMessage(text, true);
}

void CZVNSoloRackMainWnd::ShowScanProgress(const std::string& path, size_t done, size_t total)
{
    // done counts files already probed, so done 3 of total 10 shows "4 of 10"; once done reaches
    // total the menus come back and the message is cleared.
    const bool scanning = done < total;
    // A dialog opened now would hold the scan, and its probes would time out.
    menuBar()->setEnabled(!scanning);
    for (QToolBar* bar : findChildren<QToolBar*>())
        bar->setEnabled(!scanning);
    if (!scanning) {
        statusBar()->clearMessage();
        return;
    }
    statusBar()->showMessage(tr("Scanning plug-ins: %1 of %2: %3")
                                 .arg(qulonglong(done + 1))
                                 .arg(qulonglong(total))
                                 .arg(QString::fromStdString(path)));
}

void CZVNSoloRackMainWnd::ShowSafeModeMessage()
{
    // Shown only after SetSafeMode(true), and never while the window is closing.
    if (!safeMode_ || closing_)
        return;
    QMessageBox box(QMessageBox::Information, windowTitle(), tr("Safe mode activated!"), QMessageBox::Ok, this);
    box.exec();
}

void CZVNSoloRackMainWnd::ShowPrefsDlg()
{
    // Without a factory the dialog is null and the action does nothing.
    if (prefsDlg_)
        prefsDlg_->show();
}

void CZVNSoloRackMainWnd::ShowMidiControlRoutesDlg()
{
    if (midiControlRoutesDlg_)
        midiControlRoutesDlg_->show();
}

void CZVNSoloRackMainWnd::ProcessingOn()
{
    // The audio driver goes first, then MIDI (ProcessingOff uses the same order); the status label
    // changes only later, through OnModuleUpdate.
    SendEvent(kAsioAddress, zvnevent::kAudioInterfaceEvent, zvnevent::kDriverStart);
    SendEvent(kMidiAddress, zvnevent::kMIDIInterfaceEvent, zvnevent::kMIDIStart);
}

void CZVNSoloRackMainWnd::ProcessingOff()
{
    SendEvent(kAsioAddress, zvnevent::kAudioInterfaceEvent, zvnevent::kDriverStop);
    SendEvent(kMidiAddress, zvnevent::kMIDIInterfaceEvent, zvnevent::kMIDIStop);
}

void CZVNSoloRackMainWnd::RescanPlugIns()
{
    SendEvent(kPlugInHostAddress, zvnevent::kPlugInHostEvent, zvnevent::kPlugInRescanStart);
}

void CZVNSoloRackMainWnd::closeEvent(QCloseEvent* event)
{
    // The driver stop is sent only on the first close; any later close still accepts the event and
    // ends the loop with 0.
    if (!closing_) {
        closing_ = true;
        SendEvent(kAsioAddress, zvnevent::kAudioInterfaceEvent, zvnevent::kDriverStop);
    }
    event->accept();
    QCoreApplication::exit(0);
}

void CZVNSoloRackMainWnd::RestorePosition()
{
    // stored_ stays available to resizeEvent, and placed_ lets resizeEvent tell whether the window
    // has moved since it was last placed.
    stored_ = zvndialogpos::Stored(zvnsettings::kMainWndPos);
    const QScreen* own = screen();
    // Without a screen an empty rectangle is passed as the area.
    move(zvndialogpos::Placement(stored_, frameGeometry().size(), own ? own->geometry() : QRect()));
    placed_ = pos();
}

void CZVNSoloRackMainWnd::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show grabs the keys; later shows leave them alone.
    if (!shortcutKeysGrabbed_) {
        shortcutKeysGrabbed_ = true;
        ZVNGrabShortcutKeys(*this);
    }
}

void CZVNSoloRackMainWnd::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The window takes the size of the hosted editor only once the editor
    // opens: until the user moves it, it is placed again for that size as
    // the start placed it (centred, or at its stored place wholly on the
    // monitor that holds it); once moved, it is kept wholly on its screen.
    const QScreen* screen = QGuiApplication::screenAt(pos());
    // screenAt is null when the top-left corner lies on no screen; the window's own screen is used
    // then.
    if (!screen)
        screen = this->screen();
    if (!screen)
        return;
    const QSize size = frameGeometry().size();
    // An unmoved window (pos equal to placed_) is placed again from stored_ for the new size; a
    // moved one is only pulled back onto its screen.
    const QPoint target = pos() == placed_ ? zvndialogpos::Placement(stored_, size, screen->geometry())
                                           : zvndialogpos::OntoScreen(pos(), size, screen->geometry());
    if (target != pos())
        move(target);
    // Updated after every resize, so the next resize compares against this place.
    placed_ = pos();
}

void CZVNSoloRackMainWnd::SavePosition()
{
    // Called only from the destructor, so the place of the last run is what the next start reads
    // as stored_.
    zvnsettings::Open()->setValue(QLatin1String(zvnsettings::kMainWndPos), pos());
}
