/*
 * Shows the MIDI input devices of the page's working copy as a table of a check box and a name,
 * and writes each check box click back into that copy. ShowWorkingCopy rebuilds the rows and
 * rowDevices_ together, and MidiListClicked relies on that vector to turn a row back into a device
 * index, so the two must be rebuilt in step.
 */
#include "CZVNMIDIPrefsDlg.h"

#include "CZVNMIDIDeviceCfg.h"
#include "CZVNMIDIDevicesCfg.h"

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

// Looks a device up by its index in the inputs' map, not by its position; it answers null when
// there are no inputs, the index is absent or the entry is not a device configuration.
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
    : ZVNPreferencesPage(parent, flags, std::move(controller), keyAddress)
{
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

void CZVNMIDIPrefsDlg::ShowWorkingCopy()
{
    // Rows and their index vector are emptied together so a stale row can never point at a device
    // of the previous copy.
    midiInDevicesList_->clearContents();
    midiInDevicesList_->setRowCount(0);
    rowDevices_.clear();
    const auto inputs = GetWorkingCopy().GetMIDIInputs();
    if (!inputs)
        return;
    for (const auto& [index, entry] : inputs->GetDevices()) {
        const auto device = std::dynamic_pointer_cast<CZVNMIDIDeviceCfg>(entry);
        if (!device)
            continue;
        // The row is the count of devices kept so far, so skipped entries and indices with gaps
        // leave no empty rows: indices 0, 3 and 7 give rows 0, 1 and 2 and rowDevices_ {0, 3, 7}.
        const int row = int(rowDevices_.size());
        midiInDevicesList_->insertRow(row);
        auto* check = new QTableWidgetItem();
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        const ZVNTribool enabled = device->GetEnabled();
        // When neither test holds, no check state is set on the item.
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
    // Only the check box column counts, and a row beyond rowDevices_ is ignored.
    if (column != 0 || row < 0 || size_t(row) >= rowDevices_.size())
        return;
    const QTableWidgetItem* item = midiInDevicesList_->item(row, 0);
    if (!item)
        return;
    // Any state but unchecked, partially checked included, enables the device; with rowDevices_
    // {0, 3, 7} a click on row 2 edits device 7.
    if (const auto device = InputDevice(Working(), rowDevices_[size_t(row)]))
        device->SetEnabled(item->checkState() != Qt::Unchecked);
}
