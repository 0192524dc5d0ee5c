#include "CZVNMIDIPrefsDlg.h"

#include "CZVNConfigMessage.h"
#include "CZVNMIDICfg.h"
#include "CZVNMIDIDeviceCfg.h"
#include "CZVNMIDIDevicesCfg.h"
#include "ZVNEventVocabulary.h"

#include <QLocale>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableWidget>

namespace {

QString Form(const char* text)
{
    return QCoreApplication::translate("MIDIPrefsDlg", text);
}

std::shared_ptr<CZVNMIDIDeviceCfg> InputDevice(const CZVNMIDICfg& midi, int32_t index)
{
    const auto inputs = midi.GetMIDIInputs();
    if (!inputs)
        return nullptr;
    const auto found = inputs->GetDevices().find(index);
    return found == inputs->GetDevices().end() ? nullptr : std::dynamic_pointer_cast<CZVNMIDIDeviceCfg>(found->second);
}

} // namespace

CZVNMIDIPrefsDlg::CZVNMIDIPrefsDlg(QWidget* parent, Qt::WindowFlags flags,
                                   std::shared_ptr<CZVNHostController> controller, const std::string& keyAddress)
    : QDialog(parent, flags), CZVNModule(std::move(controller), keyAddress)
{
    RegisterWithController(zvnevent::kGuiConnection);

    setObjectName(QStringLiteral("MIDIPrefsDlg"));
    resize(352, 311);
    setWindowTitle(Form("Dialog"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* group = new QGroupBox(Form("MIDI Inputs"), this);
    group->setObjectName(QStringLiteral("groupBox"));
    group->setGeometry(10, 10, 331, 293);
    midiInDevicesList_ = new QTableWidget(group);
    midiInDevicesList_->setObjectName(QStringLiteral("midiInDevicesList"));
    midiInDevicesList_->setGeometry(10, 20, 311, 263);
    midiInDevicesList_->setColumnCount(2);
    midiInDevicesList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    midiInDevicesList_->setShowGrid(false);
    midiInDevicesList_->horizontalHeader()->setHighlightSections(false);
    midiInDevicesList_->verticalHeader()->hide();
    midiInDevicesList_->setHorizontalHeaderLabels({tr("Enabled"), tr("Device Name")});
    midiInDevicesList_->setColumnWidth(0, 55);
    midiInDevicesList_->setColumnWidth(1, 254);
    midiInDevicesList_->setSelectionMode(QAbstractItemView::SingleSelection);
    midiInDevicesList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    midiInDevicesList_->setTabKeyNavigation(false);

    connect(midiInDevicesList_, &QTableWidget::cellClicked, this, &CZVNMIDIPrefsDlg::MidiListClicked);
}

CZVNMIDIPrefsDlg::~CZVNMIDIPrefsDlg()
{
    if (GetController())
        UnregisterFromController();
}

int32_t CZVNMIDIPrefsDlg::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = CZVNModule::Configure(configuration);
    copy_.Keep(configuration);
    return result;
}

void CZVNMIDIPrefsDlg::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    copy_.Keep(configuration);
    midiInDevicesList_->clearContents();
    midiInDevicesList_->setRowCount(0);
    rowDevices_.clear();
    const auto inputs = copy_.Working().GetMIDIInputs();
    if (!inputs)
        return;
    for (const auto& [index, entry] : inputs->GetDevices()) {
        const auto device = std::dynamic_pointer_cast<CZVNMIDIDeviceCfg>(entry);
        if (!device)
            continue;
        const int row = int(rowDevices_.size());
        midiInDevicesList_->insertRow(row);
        auto* check = new QTableWidgetItem();
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        const ZVNTribool enabled = device->GetEnabled();
        if (enabled)
            check->setCheckState(Qt::Checked);
        else if (!enabled)
            check->setCheckState(Qt::Unchecked);
        midiInDevicesList_->setItem(row, 0, check);
        midiInDevicesList_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(device->GetDeviceName())));
        midiInDevicesList_->resizeRowToContents(row);
        rowDevices_.push_back(index);
    }
    midiInDevicesList_->setRowCount(int(rowDevices_.size()));
}

void CZVNMIDIPrefsDlg::MidiListClicked(int row, int column)
{
    if (column != 0 || row < 0 || size_t(row) >= rowDevices_.size())
        return;
    const QTableWidgetItem* item = midiInDevicesList_->item(row, 0);
    if (!item)
        return;
    if (const auto device = InputDevice(copy_.Working(), rowDevices_[size_t(row)]))
        device->SetEnabled(item->checkState() != Qt::Unchecked);
}

void CZVNMIDIPrefsDlg::accept()
{
    if (copy_.Commit())
        SendConfigMessage(GetName(), CZVNConfigMessage::kMerge, copy_.Kept());
}

void CZVNMIDIPrefsDlg::reject()
{
    copy_.Reset();
}
