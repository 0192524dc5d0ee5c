/*
 * Builds the tabbed preferences dialog and passes its configuration and its outcome on to three
 * pages. Configure recreates the pages and hands each its part of the preferences; showEvent hands
 * the parts again without filling, notes whether the audio driver was running and stops audio and
 * MIDI. OK or Cancel calls accept or reject on every page, and the finished signal, emitted after
 * that, starts audio and MIDI again. Configure must run before the dialog is shown, as showEvent,
 * accept and reject act on the pages it creates.
 */
#include "CZVNPrefsDlg.h"

#include "CZVNASIOCfg.h"
#include "CZVNAudioPrefsDlg.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNMIDICfg.h"
#include "CZVNGeneralPrefsDlg.h"
#include "CZVNHostController.h"
#include "CZVNMIDIPrefsDlg.h"
#include "CZVNPreferencesCfg.h"
#include "ZVNDialogPosition.h"
#include "ZVNEventVocabulary.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>

#include <initializer_list>

namespace {

constexpr const char* kAsioAddress = "<dict><key>ASIO Host Configuration</key></dict>";
constexpr const char* kMidiAddress = "<dict><key>MIDI Interface Configuration</key></dict>";
constexpr const char* kGeneralAddress = "<dict><key>General Preferences</key></dict>";
constexpr const char* kPositionKey = "PrefsDlg";

QString Form(const char* text)
{
    return QCoreApplication::translate("PrefsDlg", text);
}

// Configure, then (when filling) SetConfiguration: the way every page is
// handed its part of the preferences.
void Hand(CZVNModule* page, const std::shared_ptr<IZVNConfiguration>& part, bool fill)
{
    // A page not created yet is skipped, so HandPages does nothing for pages before Configure has
    // created them.
    if (!page)
        return;
    page->Configure(part);
    if (fill)
        page->SetConfiguration(part);
}

} // namespace

CZVNPrefsDlg::CZVNPrefsDlg(QWidget* parent, Qt::WindowFlags flags, std::shared_ptr<CZVNHostController> controller,
                           const std::string& keyAddress)
    : QDialog(parent, flags), CZVNModule(std::move(controller), keyAddress)
{
    AddEventName(zvnevent::kGeneralEvent);
    RegisterWithController(zvnevent::kGuiConnection);

    setObjectName(QStringLiteral("PrefsDlg"));
    resize(373, 427);
    setWindowTitle(Form("Options"));
    setWindowModality(Qt::ApplicationModal);
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    tabWidget_ = new QTabWidget(this);
    tabWidget_->setObjectName(QStringLiteral("tabWidget"));
    tabWidget_->setGeometry(10, 10, 356, 361);
    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("layoutWidget"));
    buttons->setGeometry(20, 390, 341, 33);
    auto* row = new QHBoxLayout(buttons);
    row->setObjectName(QStringLiteral("hboxLayout"));
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(131, 31, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* ok = new QPushButton(Form("OK"), buttons);
    ok->setObjectName(QStringLiteral("okButton"));
    auto* cancel = new QPushButton(Form("Cancel"), buttons);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(ok);
    row->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &CZVNPrefsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CZVNPrefsDlg::reject);
    // Accept and reject run before QDialog emits finished, so RestartAudio fires only after every
    // page has committed or dropped its changes.
    connect(this, &QDialog::finished, this, &CZVNPrefsDlg::RestartAudio);

    setFixedSize(size());
    zvndialogpos::Restore(*this, kPositionKey);
}

CZVNPrefsDlg::~CZVNPrefsDlg()
{
    delete audioPage_;
    delete midiPage_;
    delete generalPage_;
    zvndialogpos::Save(*this, kPositionKey);
    if (GetController())
        UnregisterFromController();
    preferencesCfg_.reset();
}

int32_t CZVNPrefsDlg::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = CZVNModule::Configure(configuration);
    preferencesCfg_ = std::dynamic_pointer_cast<CZVNPreferencesCfg>(configuration);
    // QTabWidget::clear removes the tabs without deleting their widgets, so the old pages are
    // deleted by hand before the new ones take their place.
    tabWidget_->clear();
    delete audioPage_;
    delete midiPage_;
    delete generalPage_;
    const auto controller = GetController();
    // Each page is a module of its own, addressed by the fixed key of its part of the preferences.
    audioPage_ = new CZVNAudioPrefsDlg(this, {}, controller, kAsioAddress);
    midiPage_ = new CZVNMIDIPrefsDlg(this, {}, controller, kMidiAddress);
    generalPage_ = new CZVNGeneralPrefsDlg(this, {}, controller, kGeneralAddress);
    HandPages(true);
    tabWidget_->insertTab(0, audioPage_, tr("Audio"));
    tabWidget_->insertTab(1, midiPage_, tr("MIDI"));
    tabWidget_->insertTab(2, generalPage_, tr("General"));
    return result;
}

void CZVNPrefsDlg::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    preferencesCfg_ = std::dynamic_pointer_cast<CZVNPreferencesCfg>(configuration);
    HandPages(true);
}

void CZVNPrefsDlg::HandPages(bool fill)
{
    const auto& p = preferencesCfg_;
    // Without preferences every page is handed a null part.
    Hand(audioPage_, p ? p->GetASIOHostConfiguration() : nullptr, fill);
    Hand(midiPage_, p ? p->GetMIDIInterfaceConfiguration() : nullptr, fill);
    Hand(generalPage_, p ? p->GetGeneralPreferences() : nullptr, fill);
}

void CZVNPrefsDlg::showEvent(QShowEvent* event)
{
    const auto controller = GetController();
    const auto asio =
        controller ? std::dynamic_pointer_cast<CZVNASIOCfg>(controller->GetConfiguration(kAsioAddress)) : nullptr;
    // Only Configure runs on the pages here, handing them fresh parts without SetConfiguration.
    HandPages(false);
    if (QWidget* current = tabWidget_->currentWidget())
        current->show();
    // Only a definite true counts as running; without an ASIO configuration the flag keeps its
    // earlier value.
    if (asio)
        audioWasRunning_ = bool(asio->GetRunning() == true);
    // Audio and MIDI are stopped on every show, whether or not audio was running.
    SendEvent(kAsioAddress, zvnevent::kAudioInterfaceEvent, zvnevent::kDriverStop);
    SendEvent(kMidiAddress, zvnevent::kMIDIInterfaceEvent, zvnevent::kMIDIStop);
    QDialog::showEvent(event);
}

void CZVNPrefsDlg::FinishPages(void (QDialog::*finish)())
{
    // A pointer to a virtual member dispatches virtually, so each page's own accept or reject
    // runs, in the order audio, MIDI, general.
    for (QDialog* page : std::initializer_list<QDialog*>{audioPage_, midiPage_, generalPage_})
        if (page)
            (page->*finish)();
}

void CZVNPrefsDlg::accept()
{
    FinishPages(&QDialog::accept);
    QDialog::accept();
}

void CZVNPrefsDlg::reject()
{
    FinishPages(&QDialog::reject);
    QDialog::reject();
}

void CZVNPrefsDlg::RestartAudio(int)
{
    // The result code is ignored: OK and Cancel both restart when audio had been running.
    if (!audioWasRunning_)
        return;
    SendEvent(kAsioAddress, zvnevent::kAudioInterfaceEvent, zvnevent::kDriverStart);
    SendEvent(kMidiAddress, zvnevent::kMIDIInterfaceEvent, zvnevent::kMIDIStart);
}
