/*
 * Binds one MIDI control route configuration to one row of a shared table. As a module on the GUI
 * connection, it writes the route's fields into seven cells. Device names come from the MIDI
 * configuration, and parameter names from the target effect's configuration. SetParameter takes
 * edits by index, stores them in the route and rewrites only the affected cell. It also keeps the
 * editor combos in step with the cell text. The table and the row index are fixed at construction,
 * and the row must exist before any cell is written.
 */
#include "CZVNMIDIControlRouteWidget.h"

#include "CZVNAudioParameterCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHostController.h"
#include "CZVNMIDICfg.h"
#include "CZVNMIDIControlRouteCfg.h"
#include "CZVNMIDIDeviceCfg.h"
#include "CZVNMIDIDevicesCfg.h"
#include "ZVNEventVocabulary.h"
#include "ZVNMIDIControllerNames.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTableWidget>

namespace {

constexpr const char* kMidiAddress = "<dict><key>MIDI Interface Configuration</key></dict>";

// This is the table's column order; kOn..kMax is the range SetConfiguration walks.
enum Column { kOn, kInput, kChannel, kController, kParameter, kMin, kMax };

QString Text(const char* text)
{
    return QCoreApplication::translate("MIDIControlRoutesDlg", text);
}

} // namespace

CZVNMIDIControlRouteWidget::CZVNMIDIControlRouteWidget(const Editors& editors, int row,
                                                       std::shared_ptr<CZVNHostController> controller,
                                                       const std::string& keyAddress)
    : CZVNModule(std::move(controller), keyAddress), editors_(editors), row_(row)
{
    RegisterWithController(zvnevent::kGuiConnection);
}

CZVNMIDIControlRouteWidget::~CZVNMIDIControlRouteWidget()
{
    if (GetController())
        UnregisterFromController();
}

int32_t CZVNMIDIControlRouteWidget::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    route_ = std::dynamic_pointer_cast<CZVNMIDIControlRouteCfg>(configuration);
    return CZVNModule::Configure(std::move(configuration));
}

QString CZVNMIDIControlRouteWidget::InputText(int32_t device, const std::shared_ptr<CZVNMIDICfg>& midi, bool& red)
{
    // Red marks an input that will not deliver: "All Devices" with no enabled device, or a
    // disabled device.
    red = false;
    if (!midi)
        return QString::number(device);
    const auto inputs = midi->GetMIDIInputs();
    // For -1 ("All Devices"), a missing input list also counts as nothing enabled, so the text
    // turns red.
    if (device == -1) {
        bool anyEnabled = false;
        if (inputs) {
            for (const auto& [index, entry] : inputs->GetDevices()) {
                const auto cfg = std::dynamic_pointer_cast<CZVNMIDIDeviceCfg>(entry);
                // Comparing with true means an unset device does not count as enabled.
                if (cfg && cfg->GetEnabled() == true)
                    anyEnabled = true;
            }
        }
        red = !anyEnabled;
        return Text("All Devices");
    }
    // An unknown device shows an empty cell that is not red.
    if (!inputs)
        return QString();
    const auto found = inputs->GetDevices().find(device);
    const auto cfg =
        found == inputs->GetDevices().end() ? nullptr : std::dynamic_pointer_cast<CZVNMIDIDeviceCfg>(found->second);
    if (!cfg)
        return QString();
    // Comparing with false means only a device explicitly disabled is red; an unset one is not.
    red = bool(cfg->GetEnabled() == false);
    return QString::fromStdString(cfg->GetDeviceName());
}

QString CZVNMIDIControlRouteWidget::ParameterText(const CZVNMIDIControlRouteCfg& route,
                                                  const CZVNHostController* controller)
{
    const auto plugIn =
        controller
            ? std::dynamic_pointer_cast<CZVNEffectModuleCfg>(controller->GetConfiguration(route.GetTargetAddress()))
            : nullptr;
    const int32_t index = route.GetControlledParameter();
    // The index is checked at both ends. A missing plug-in, an index out of range or a parameter
    // of another type all show "No PlugIn Found!".
    if (plugIn && index >= 0 && size_t(index) < plugIn->GetParameters().size()) {
        const auto parameter = std::dynamic_pointer_cast<CZVNAudioParameterCfg>(plugIn->GetParameters()[size_t(index)]);
        if (parameter)
            return QString::fromStdString(parameter->GetName());
    }
    return Text("No PlugIn Found!");
}

void CZVNMIDIControlRouteWidget::WriteCell(int column)
{
    QTableWidget* table = editors_.table;
    // A row past the table's end is left alone. Cells are created on first write.
    if (!route_ || !table || row_ >= table->rowCount())
        return;
    QTableWidgetItem* item = table->item(row_, column);
    if (!item) {
        item = new QTableWidgetItem();
        table->setItem(row_, column, item);
    }
    switch (column) {
    case kOn: {
        const ZVNTribool enabled = route_->GetEnabled();
        // An unset tribool passes neither test, so the check state keeps whatever it had.
        if (enabled)
            item->setCheckState(Qt::Checked);
        else if (!enabled)
            item->setCheckState(Qt::Unchecked);
        // The row index is stored in the item's user data.
        item->setData(Qt::UserRole, row_);
        break;
    }
    case kInput: {
        bool red = false;
        item->setText(InputText(route_->GetInputDevice(), midiCfg_, red));
        item->setForeground(red ? Qt::red : Qt::black);
        break;
    }
    case kChannel:
        // The zero-based channel is shown one-based: 0 gives "1" and 15 gives "16". The sum is
        // done in 64 bits so it cannot overflow.
        item->setText(route_->GetReceiveChannel() == -1 ? Text("All Channels")
                                                        : QString::number(int64_t(route_->GetReceiveChannel()) + 1));
        break;
    case kController:
        item->setText(zvnmidinames::ControllerText(route_->GetControllerNumber()));
        break;
    case kParameter:
        item->setText(ParameterText(*route_, GetController().get()));
        break;
    case kMin:
        item->setText(zvnmidinames::RangePercent(route_->GetControlMin()));
        break;
    case kMax:
        item->setText(zvnmidinames::RangePercent(route_->GetControlMax()));
        break;
    default:
        break;
    }
}

void CZVNMIDIControlRouteWidget::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    route_ = std::dynamic_pointer_cast<CZVNMIDIControlRouteCfg>(configuration);
    if (const auto controller = GetController())
        midiCfg_ = std::dynamic_pointer_cast<CZVNMIDICfg>(controller->GetConfiguration(kMidiAddress));
    for (int column = kOn; column <= kMax; ++column)
        WriteCell(column);
    if (editors_.table)
        editors_.table->viewport()->update();
    // This is emitted only after all cells hold the new route.
    emit UpdateSelection();
}

void CZVNMIDIControlRouteWidget::SelectByText(QComboBox* combo, int column)
{
    if (!combo || !editors_.table)
        return;
    const QTableWidgetItem* item = editors_.table->item(row_, column);
    // Only an exact, case-sensitive match selects an item. No match gives -1, which clears the
    // combo's selection.
    combo->setCurrentIndex(item ? combo->findText(item->text(), Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
}

int32_t CZVNMIDIControlRouteWidget::SetParameter(const std::string&, int32_t index, double value)
{
    // A value that no int holds (or not a number) would be undefined to convert.
    if (!route_ || !(value > -2147483649.0 && value < 2147483648.0))
        return 1;
    // The check above keeps the truncation toward zero inside int32, and NaN fails both
    // comparisons. For example, -2147483648.9 gives INT32_MIN, and 3.7 gives 3.
    const int32_t v = int32_t(value);
    switch (index) {
    case 0:
        // On/off is taken from the double, not from v, so 0.5 counts as on.
        route_->SetEnabled(value != 0.0);
        WriteCell(kOn);
        break;
    case 1:
        route_->SetInputDevice(v);
        WriteCell(kInput);
        SelectByText(editors_.input, kInput);
        break;
    case 2:
        route_->SetReceiveChannel(v);
        WriteCell(kChannel);
        SelectByText(editors_.channel, kChannel);
        break;
    case 3:
        route_->SetControlMin(v);
        WriteCell(kMin);
        break;
    case 4:
        route_->SetControlMax(v);
        WriteCell(kMax);
        break;
    case 5:
        route_->SetControlledParameter(v);
        WriteCell(kParameter);
        break;
    case 6:
        route_->SetControllerNumber(v);
        WriteCell(kController);
        // Only controller numbers 0 to 127 are looked up in the combo; any other number leaves its
        // selection as it was.
        if (v >= 0 && v <= 127)
            SelectByText(editors_.controller, kController);
        break;
    default:
        break;
    }
    // Unknown indices still answer 0; only a missing route or an unconvertible value answers 1.
    return 0;
}
