/*
 * Shows the MIDI control routes in a table, one CZVNMIDIControlRouteWidget per row, and edits the
 * selected route with the combo boxes and sliders beneath it. Edits are not written into the route
 * configuration here: they are sent as parameters to the route's key address, or as config
 * messages under the dialog's name. The table is rebuilt by SetConfiguration, which
 * OnCreateConfiguration and OnModuleUpdate call again. rowRoutes_ maps each table row to its route
 * key, because keys can have gaps, and selected_ holds the selected row. Learning is driven by
 * sending the learning route and the learn flag to the MIDI interface module.
 */
#include "CZVNMIDIControlRoutesDlg.h"

#include "CZVNAudioParameterCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHostController.h"
#include "CZVNMIDICfg.h"
#include "CZVNMIDIControlRouteCfg.h"
#include "CZVNMIDIControlRouteWidget.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDIDeviceCfg.h"
#include "CZVNMIDIDevicesCfg.h"
#include "ZVNConfigAccess.h"
#include "ZVNDialogPosition.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"
#include "ZVNMIDIControllerNames.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTableWidget>

namespace {

// The MIDI interface module's key address. SetConfiguration reads midiCfg_ from it, the learn
// parameters are sent to it, and OnModuleUpdate rebuilds the table when it changes.
constexpr const char* kMidiAddress = "<dict><key>MIDI Interface Configuration</key></dict>";
// An update at this address also rebuilds the table, so the parameter names and targets shown for
// routes are read again.
constexpr const char* kChainConfigsAddress = "<dict><key>Program</key><dict><key>Chain Configs</key></dict></dict>";
constexpr const char* kPositionKey = "MIDIControlRoutesDlg";
// Also the number of items a fully selected row has, which keyPressEvent checks before removing a
// route.
constexpr int kColumns = 7;
constexpr int kRowHeight = 20;
// Parameter indices of the MIDI interface module.
constexpr int32_t kMidiLearn = 3;
// Receives the selected row's route key, or the row number itself when that row has no key.
constexpr int32_t kMidiLearningRoute = 4;
// Parameter indices of a route.
constexpr int32_t kRouteEnabled = 0;
// Indices of the route fields sent to a route's key address by the editors, the sliders and the
// "On" column.
constexpr int32_t kRouteInput = 1;
constexpr int32_t kRouteChannel = 2;
constexpr int32_t kRouteMin = 3;
constexpr int32_t kRouteMax = 4;
constexpr int32_t kRouteParameter = 5;
constexpr int32_t kRouteController = 6;

// Translates under the fixed context "MIDIControlRoutesDlg" rather than the class's tr() context,
// so all the form's strings share one context.
QString Form(const char* text)
{
    return QCoreApplication::translate("MIDIControlRoutesDlg", text);
}

// Sets the object name and returns the same widget, so a widget can be created and named in one
// expression.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* CentredLabel(const char* name, const QString& text, QWidget* parent, const QRect& geometry)
{
    auto* label = Named(new QLabel(text, parent), name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QSlider* RangeSlider(const char* name, QWidget* parent, const QRect& geometry, QSlider::TickPosition ticks)
{
    auto* slider = Named(new QSlider(Qt::Horizontal, parent), name);
    slider->setGeometry(geometry);
    slider->setTickPosition(ticks);
    slider->setTickInterval(5);
    slider->setMaximum(99);
    return slider;
}

} // namespace

// BuildForm must run before setFixedSize, so that size() is the 722x506 that BuildForm sets. The
// dialog listens for MIDI interface events and registers on the GUI connection.
CZVNMIDIControlRoutesDlg::CZVNMIDIControlRoutesDlg(QWidget* parent, Qt::WindowFlags flags,
                                                   std::shared_ptr<CZVNHostController> controller,
                                                   const std::string& keyAddress)
    : QDialog(parent, flags), CZVNModule(std::move(controller), keyAddress)
{
    AddEventName(zvnevent::kMIDIInterfaceEvent);
    RegisterWithController(zvnevent::kGuiConnection);
    // Selects the first row by default. SetConfiguration clamps this to the last row once routes
    // exist.
    selected_ = 0;
    BuildForm();
    setFixedSize(size());
    controlMinSlider_->setRange(0, 127);
    controlMaxSlider_->setRange(0, 127);

    // Combo index is the channel plus one: index 0 "All Channels" stands for channel -1, and
    // indices 1..16 stand for channels 0..15. UpdateSelection and the kChannel case rely on this
    // mapping.
    midiChannelCombo_->addItem(Form("All Channels"));
    for (int channel = 1; channel <= 16; ++channel)
        midiChannelCombo_->addItem(QString::number(channel));
    // One item per controller number 0..127. The kController case reads the number back from the
    // text before the first ':'.
    for (int number = 0; number < 128; ++number)
        midiControllerCombo_->addItem(zvnmidinames::ControllerText(number));

    routeTable_->setColumnCount(kColumns);
    const int widths[kColumns] = {40, 150, 70, 120, 160, 75, 75};
    routeTable_->setHorizontalHeaderLabels({tr("On"), tr("MIDI Input"), tr("In Channel"), tr("Controller"),
                                            tr("Parameter"), tr("Par. Min"), tr("Par. Max")});
    for (int column = 0; column < kColumns; ++column)
        routeTable_->setColumnWidth(column, widths[column]);
    routeTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    routeTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    routeTable_->setTabKeyNavigation(false);
    // Cells cannot be edited in place. Changes go through the editors below, and the "On" checkbox
    // in column 0 is handled by RoutesListClicked.
    routeTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    routeTable_->setContextMenuPolicy(Qt::CustomContextMenu);

    const std::pair<QPushButton*, int> buttons[] = {{newRouteButton_, kNew},
                                                    {duplicateRouteButton_, kDuplicate},
                                                    {learnButton_, kLearn},
                                                    {removeRoute_, kRemove},
                                                    {removeAllRoutes_, kRemoveAll}};
    // The init-capture id = id copies the structured binding, which a lambda cannot capture by
    // name before C++20. Every button goes through HandleControlChange with its command id.
    for (const auto& [button, id] : buttons)
        connect(button, &QPushButton::clicked, this, [this, id = id] { HandleControlChange(id); });
    const std::pair<QComboBox*, int> combos[] = {{midiInputCombo_, kInput},
                                                 {midiChannelCombo_, kChannel},
                                                 {midiControllerCombo_, kController},
                                                 {plugInParameterCombo_, kParameter}};
    // QComboBox::activated fires only on a user's choice, not on the setCurrentIndex calls in
    // UpdateSelection, so loading a route into the editors sends nothing back.
    for (const auto& [combo, id] : combos)
        connect(combo, &QComboBox::activated, this, [this, id = id] { HandleControlChange(id); });
    connect(routeTable_, &QTableWidget::itemSelectionChanged, this, &CZVNMIDIControlRoutesDlg::SelectionChanged);
    connect(routeTable_, &QTableWidget::cellClicked, this, &CZVNMIDIControlRoutesDlg::RoutesListClicked);
    connect(routeTable_, &QTableWidget::customContextMenuRequested, this, &CZVNMIDIControlRoutesDlg::HandleContextMenu);
    // valueChanged also fires when setValue is called in SetConfiguration or UpdateSelection, and
    // a drag fires both signals. The handlers send a value only when the selected row has a route.
    connect(controlMinSlider_, &QSlider::sliderMoved, this, &CZVNMIDIControlRoutesDlg::onControlMinChange);
    connect(controlMinSlider_, &QSlider::valueChanged, this, &CZVNMIDIControlRoutesDlg::onControlMinChange);
    connect(controlMaxSlider_, &QSlider::sliderMoved, this, &CZVNMIDIControlRoutesDlg::onControlMaxChange);
    connect(controlMaxSlider_, &QSlider::valueChanged, this, &CZVNMIDIControlRoutesDlg::onControlMaxChange);
    // "+" adds a route, "-" and "Del" remove the current one, and Ctrl+L toggles learning.
    connect(new QShortcut(QKeySequence(QStringLiteral("+")), this), &QShortcut::activated, this,
            &CZVNMIDIControlRoutesDlg::ClickOnNewButton);
    connect(new QShortcut(QKeySequence(QStringLiteral("-")), this), &QShortcut::activated, this,
            &CZVNMIDIControlRoutesDlg::ClickOnRemoveButton);
    connect(new QShortcut(QKeySequence(QStringLiteral("Del")), this), &QShortcut::activated, this,
            &CZVNMIDIControlRoutesDlg::ClickOnRemoveButton);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+L")), this), &QShortcut::activated, this,
            &CZVNMIDIControlRoutesDlg::ClickOnLearnButton);

    // Restores the position under the same key that the destructor saves to.
    zvndialogpos::Restore(*this, kPositionKey);
}

// Unregisters only while a controller is still present. The row widgets are released before the
// configurations they share.
CZVNMIDIControlRoutesDlg::~CZVNMIDIControlRoutesDlg()
{
    zvndialogpos::Save(*this, kPositionKey);
    if (GetController())
        UnregisterFromController();
    rows_.clear();
    midiCfg_.reset();
    routesCfg_.reset();
}

void CZVNMIDIControlRoutesDlg::BuildForm()
{
    setObjectName(QStringLiteral("MIDIControlRoutesDlg"));
    resize(722, 506);
    setWindowTitle(Form("MIDI Control Routes"));

    auto* buttons = Named(new QWidget(this), "layoutWidget");
    buttons->setGeometry(10, 10, 696, 25);
    auto* grid = Named(new QGridLayout(buttons), "gridLayout");
    grid->setContentsMargins(0, 0, 0, 0);
    newRouteButton_ = Named(new QPushButton(Form("New"), buttons), "newRouteButton");
    duplicateRouteButton_ = Named(new QPushButton(Form("Duplicate"), buttons), "duplicateRouteButton");
    learnButton_ = Named(new QPushButton(Form("Learn"), buttons), "learnButton");
    // The button's checked state is the learning flag: Learn sends it, RefuseWhileLearning blocks
    // removals while it is set, and closeEvent clears it.
    learnButton_->setCheckable(true);
    removeRoute_ = Named(new QPushButton(Form("Remove"), buttons), "removeRoute");
    removeAllRoutes_ = Named(new QPushButton(Form("Remove All"), buttons), "removeAllRoutes");
    int column = 0;
    for (QPushButton* button : {newRouteButton_, duplicateRouteButton_, learnButton_, removeRoute_, removeAllRoutes_})
        grid->addWidget(button, 0, column++);

    routeTable_ = Named(new QTableWidget(this), "routeTable");
    routeTable_->setGeometry(10, 50, 696, 221);
    routeTable_->setShowGrid(false);
    routeTable_->horizontalHeader()->setHighlightSections(false);
    routeTable_->verticalHeader()->hide();

    auto* group = Named(new QGroupBox(Form("Routing Properties"), this), "groupBox");
    group->setGeometry(10, 285, 696, 181);
    CentredLabel("label", Form("MIDI Input"), group, QRect(12, 21, 171, 16));
    CentredLabel("label_2", Form("Channel"), group, QRect(185, 21, 76, 16));
    CentredLabel("label_3", Form("Controller"), group, QRect(263, 21, 182, 16));
    CentredLabel("label_4", Form("Parameter"), group, QRect(447, 21, 239, 16));
    midiInputCombo_ = Named(new QComboBox(group), "midiInputCombo");
    midiInputCombo_->setGeometry(12, 40, 171, 20);
    midiChannelCombo_ = Named(new QComboBox(group), "midiChannelCombo");
    midiChannelCombo_->setGeometry(185, 40, 76, 20);
    midiControllerCombo_ = Named(new QComboBox(group), "midiControllerCombo");
    midiControllerCombo_->setGeometry(263, 40, 182, 20);
    plugInParameterCombo_ = Named(new QComboBox(group), "plugInParameterCombo");
    plugInParameterCombo_->setGeometry(447, 40, 239, 20);

    auto* range = Named(new QGroupBox(Form("Parameter Range"), group), "groupBox_2");
    range->setGeometry(10, 69, 676, 104);
    controlMinSlider_ = RangeSlider("controlMinSlider", range, QRect(30, 23, 591, 19), QSlider::TicksAbove);
    minControlLabel_ = CentredLabel("minControlLabel", Form("0 %"), range, QRect(626, 23, 46, 16));
    auto* picture = CentredLabel("label_5", QString(), range, QRect(140, 46, 358, 21));
    picture->setPixmap(QPixmap(QStringLiteral(":/SoloRack/Bitmaps/SoloRack/midi_range.png")));
    controlMaxSlider_ = RangeSlider("controlMaxSlider", range, QRect(30, 75, 591, 19), QSlider::TicksBelow);
    maxControlLabel_ = CentredLabel("maxControlLabel", Form("0 %"), range, QRect(626, 75, 46, 16));

    auto* close = Named(new QPushButton(Form("Close"), this), "okButton");
    close->setGeometry(600, 475, 106, 23);
    // Closing goes through QWidget::close, which runs closeEvent and so switches learning off.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

// Gives the route key of a table row, or -1 when the row is out of range, including row -1.
// Example: with route keys 0, 2 and 5, row 1 gives 2 and row 3 gives -1.
int32_t CZVNMIDIControlRoutesDlg::RouteOfRow(int row) const
{
    return row >= 0 && size_t(row) < rowRoutes_.size() ? rowRoutes_[size_t(row)] : -1;
}

// Gives null when the row has no key, the key is no longer in the routes map, or the entry is not
// a CZVNMIDIControlRouteCfg.
std::shared_ptr<CZVNMIDIControlRouteCfg> CZVNMIDIControlRoutesDlg::RouteOfRowCfg(int row) const
{
    const int32_t route = RouteOfRow(row);
    if (!routesCfg_ || route == -1)
        return nullptr;
    const auto found = routesCfg_->GetRoutes().find(route);
    return found == routesCfg_->GetRoutes().end() ? nullptr
                                                  : std::dynamic_pointer_cast<CZVNMIDIControlRouteCfg>(found->second);
}

bool CZVNMIDIControlRoutesDlg::SelectedInMap() const
{
    return RouteOfRowCfg(selected_) != nullptr;
}

// Keeps the routes configuration before the base class stores it. The cast gives null for any
// other configuration type.
int32_t CZVNMIDIControlRoutesDlg::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    routesCfg_ = std::dynamic_pointer_cast<CZVNMIDIControlRoutesCfg>(configuration);
    return CZVNModule::Configure(std::move(configuration));
}

// "routes" enables the actions that need at least one route (Learn, Remove All). "selection"
// enables the editors, Duplicate and Remove. New is never disabled here.
void CZVNMIDIControlRoutesDlg::SetEditorsEnabled(bool routes, bool selection)
{
    for (QWidget* editor : std::initializer_list<QWidget*>{
             midiInputCombo_, midiChannelCombo_, midiControllerCombo_, plugInParameterCombo_, controlMinSlider_,
             controlMaxSlider_, minControlLabel_, maxControlLabel_, duplicateRouteButton_, removeRoute_})
        editor->setEnabled(selection);
    learnButton_->setEnabled(routes);
    removeAllRoutes_->setEnabled(routes);
}

// Item 0 is "All Devices" with data -1, and each device follows with its index as data, so
// UpdateSelection can find a route's device with findData. Entries that are not device
// configurations are skipped.
void CZVNMIDIControlRoutesDlg::FillInputCombo()
{
    midiInputCombo_->clear();
    midiInputCombo_->addItem(Form("All Devices"), -1);
    bool anyEnabled = false;
    const auto inputs = midiCfg_ ? midiCfg_->GetMIDIInputs() : nullptr;
    if (inputs) {
        for (const auto& [index, entry] : inputs->GetDevices()) {
            const auto device = std::dynamic_pointer_cast<CZVNMIDIDeviceCfg>(entry);
            if (!device)
                continue;
            const bool disabled = bool(device->GetEnabled() == false);
            anyEnabled = anyEnabled || !disabled;
            midiInputCombo_->addItem(QString::fromStdString(device->GetDeviceName()), index);
            midiInputCombo_->setItemData(midiInputCombo_->count() - 1, QColor(disabled ? Qt::red : Qt::black),
                                         Qt::ForegroundRole);
        }
    }
    // "All Devices" turns red when no device is enabled, which includes having no devices at all.
    midiInputCombo_->setItemData(0, QColor(anyEnabled ? Qt::black : Qt::red), Qt::ForegroundRole);
}

// Copies the current item's list colour into the combo's text palette, so the shown text is red
// exactly when the chosen entry is red.
void CZVNMIDIControlRoutesDlg::RecolourInputCombo()
{
    const QVariant colour = midiInputCombo_->currentIndex() >= 0
                                ? midiInputCombo_->itemData(midiInputCombo_->currentIndex(), Qt::ForegroundRole)
                                : QVariant();
    // With no current item, or an item without a colour, the text stays black.
    const bool red = colour.isValid() && colour.value<QColor>() == QColor(Qt::red);
    QPalette palette = midiInputCombo_->palette();
    palette.setColor(QPalette::All, QPalette::Text, red ? Qt::red : Qt::black);
    palette.setColor(QPalette::All, QPalette::ButtonText, red ? Qt::red : Qt::black);
    midiInputCombo_->setPalette(palette);
}

// Rebuilds everything from scratch: it resets the editors, refills the input devices, and creates
// a new row widget for each route in map order. The previous row widgets are released when rows_
// is cleared.
void CZVNMIDIControlRoutesDlg::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    routesCfg_ = std::dynamic_pointer_cast<CZVNMIDIControlRoutesCfg>(configuration);
    const auto controller = GetController();
    midiCfg_ =
        controller ? std::dynamic_pointer_cast<CZVNMIDICfg>(controller->GetConfiguration(kMidiAddress)) : nullptr;

    routeTable_->clearContents();
    rows_.clear();
    rowRoutes_.clear();
    midiInputCombo_->clear();
    midiChannelCombo_->setCurrentIndex(-1);
    midiControllerCombo_->setCurrentIndex(-1);
    plugInParameterCombo_->setCurrentIndex(-1);
    controlMinSlider_->setValue(0);
    controlMaxSlider_->setValue(0);

    const size_t count = routesCfg_ ? routesCfg_->GetRoutes().size() : 0;
    // The cast makes -1 a huge unsigned value, so an empty selection also moves to the last row.
    // Example: with 3 routes, selected_ 5 becomes 2 and selected_ -1 also becomes 2.
    if (count > 0 && size_t(unsigned(selected_)) > count - 1)
        selected_ = int(count - 1);
    SetEditorsEnabled(count > 0, selected_ != -1 && count > 0);
    FillInputCombo();
    // With no routes, the input combo shows no entry.
    if (count == 0)
        midiInputCombo_->setCurrentIndex(-1);

    for (int row = routeTable_->rowCount() - 1; row >= 0; --row)
        routeTable_->removeRow(row);

    const auto inputs = midiCfg_ ? midiCfg_->GetMIDIInputs() : nullptr;
    // When there are no MIDI input devices, each route's input is reset to -1 ("All Devices")
    // directly in the shared route configuration.
    const bool noDevices = !inputs || inputs->GetDevices().empty();
    const CZVNMIDIControlRouteWidget::Editors editors{routeTable_, midiInputCombo_, midiChannelCombo_,
                                                      midiControllerCombo_, plugInParameterCombo_};
    if (routesCfg_) {
        for (const auto& [key, entry] : routesCfg_->GetRoutes()) {
            const auto route = std::dynamic_pointer_cast<CZVNMIDIControlRouteCfg>(entry);
            // The row number is the count of rows added so far, so rows follow the order of the
            // routes map. rowRoutes_ records each row's key.
            const int row = int(rowRoutes_.size());
            routeTable_->insertRow(row);
            routeTable_->setRowHeight(row, kRowHeight);
            rowRoutes_.push_back(key);
            auto widget =
                std::make_shared<CZVNMIDIControlRouteWidget>(editors, row, controller, MakeControlRouteKeyAddress(key));
            if (route && noDevices)
                route->SetInputDevice(-1);
            connect(widget.get(), &CZVNMIDIControlRouteWidget::UpdateSelection, this,
                    &CZVNMIDIControlRoutesDlg::UpdateSelection);
            rows_.push_back(widget);
            widget->Configure(route);
            widget->SetConfiguration(route);
        }
    }
    RecolourInputCombo();
    // When this changes the table's selection, itemSelectionChanged runs SelectionChanged, which
    // reloads the editors and sends the learning route.
    routeTable_->selectRow(selected_);
}

// Loads the selected route into the editors. When the selected row has no route, it blanks all
// four combos and zeroes both sliders.
void CZVNMIDIControlRoutesDlg::UpdateSelection()
{
    const size_t count = routesCfg_ ? routesCfg_->GetRoutes().size() : 0;
    SetEditorsEnabled(count > 0, selected_ != -1 && count > 0);
    const auto route = RouteOfRowCfg(selected_);
    if (!route) {
        for (QComboBox* combo : {midiInputCombo_, midiChannelCombo_, midiControllerCombo_, plugInParameterCombo_})
            combo->setCurrentIndex(-1);
        controlMinSlider_->setValue(0);
        controlMaxSlider_->setValue(0);
        RecolourInputCombo();
        return;
    }
    const auto inputs = midiCfg_ ? midiCfg_->GetMIDIInputs() : nullptr;
    const bool haveDevices = inputs && !inputs->GetDevices().empty();
    // A device index not found in the combo (findData gives -1) falls back to item 0, "All
    // Devices", as does having no devices at all.
    midiInputCombo_->setCurrentIndex(haveDevices ? std::max(0, midiInputCombo_->findData(route->GetInputDevice())) : 0);
    // Example: channel -1 gives index 0 ("All Channels"), channel 9 gives index 10 ("10"), and a
    // channel outside -1..15 leaves the combo blank.
    midiChannelCombo_->setCurrentIndex(
        route->GetReceiveChannel() >= -1 && route->GetReceiveChannel() < 16 ? route->GetReceiveChannel() + 1 : -1);
    controlMinSlider_->setValue(route->GetControlMin());
    minControlLabel_->setText(zvnmidinames::RangePercent(route->GetControlMin()));
    controlMaxSlider_->setValue(route->GetControlMax());
    maxControlLabel_->setText(zvnmidinames::RangePercent(route->GetControlMax()));
    const QString controller = zvnmidinames::ControllerText(route->GetControllerNumber());
    // The controller item is matched by its exact text. Empty text leaves the combo where it was.
    if (!controller.isEmpty())
        midiControllerCombo_->setCurrentIndex(
            midiControllerCombo_->findText(controller, Qt::MatchExactly | Qt::MatchCaseSensitive));

    const auto controllerPtr = GetController();
    // The plug-in is looked up by the route's target address. Its read-only parameters are left
    // out, and each listed one keeps its position in the full list as data. Example: with
    // parameters [A read-only, B, C], the combo lists B with data 1 and C with data 2.
    const auto plugIn =
        controllerPtr
            ? std::dynamic_pointer_cast<CZVNEffectModuleCfg>(controllerPtr->GetConfiguration(route->GetTargetAddress()))
            : nullptr;
    plugInParameterCombo_->clear();
    if (plugIn) {
        const auto& parameters = plugIn->GetParameters();
        for (size_t position = 0; position < parameters.size(); ++position) {
            const auto parameter = std::dynamic_pointer_cast<CZVNAudioParameterCfg>(parameters[position]);
            if (parameter && parameter->GetReadOnly() != true)
                plugInParameterCombo_->addItem(QString::fromStdString(parameter->GetName()), int(position));
        }
        // A controlled parameter that is not listed leaves the combo blank.
        plugInParameterCombo_->setCurrentIndex(plugInParameterCombo_->findData(route->GetControlledParameter()));
    } else {
        // This item has no data, so the kParameter case ignores it.
        plugInParameterCombo_->addItem(Form("No Parameters"));
        if (count == 0)
            plugInParameterCombo_->setCurrentIndex(-1);
    }
    RecolourInputCombo();
}

void CZVNMIDIControlRoutesDlg::SelectionChanged()
{
    selected_ = routeTable_->currentRow();
    UpdateSelection();
    const int32_t route = RouteOfRow(selected_);
    // Tells the MIDI interface which route learning should target. When the row has no route, it
    // sends the row number, which is -1 for no selection.
    SendParameter(kMidiAddress, kMidiLearningRoute, route != -1 ? route : selected_);
}

void CZVNMIDIControlRoutesDlg::SendToSelected(int32_t index, double value)
{
    // Nothing is sent when the selected row has no route in the map.
    if (SelectedInMap())
        SendParameter(MakeControlRouteKeyAddress(RouteOfRow(selected_)), index, value);
}

void CZVNMIDIControlRoutesDlg::onControlMinChange(int value)
{
    if (!SelectedInMap())
        return;
    // The percentage label follows the slider even before the route's value comes back.
    minControlLabel_->setText(zvnmidinames::RangePercent(value));
    SendToSelected(kRouteMin, value);
}

void CZVNMIDIControlRoutesDlg::onControlMaxChange(int value)
{
    if (!SelectedInMap())
        return;
    maxControlLabel_->setText(zvnmidinames::RangePercent(value));
    SendToSelected(kRouteMax, value);
}

void CZVNMIDIControlRoutesDlg::RoutesListClicked(int row, int column)
{
    // Only the "On" column toggles a route. The item's check state is read after the click and
    // sent as 1 or 0.
    if (column != 0)
        return;
    const QTableWidgetItem* item = routeTable_->item(row, 0);
    const int32_t route = RouteOfRow(row);
    if (item && route != -1)
        SendParameter(MakeControlRouteKeyAddress(route), kRouteEnabled, item->checkState() == Qt::Checked ? 1.0 : 0.0);
}

// The combo cases compare the choice with the route's current value, so choosing the same item
// again sends nothing.
void CZVNMIDIControlRoutesDlg::HandleControlChange(int command)
{
    switch (command) {
    case kNew:
        New();
        break;
    case kDuplicate:
        Duplicate();
        break;
    case kLearn:
        Learn();
        break;
    case kRemove:
        Remove();
        break;
    case kRemoveAll:
        RemoveAll();
        break;
    case kInput: {
        const auto route = RouteOfRowCfg(selected_);
        const QVariant device = midiInputCombo_->currentData();
        if (route && device.isValid() && device.toInt() != route->GetInputDevice())
            SendToSelected(kRouteInput, device.toInt());
        RecolourInputCombo();
        break;
    }
    case kChannel: {
        const auto route = RouteOfRowCfg(selected_);
        // Undoes the constructor's mapping: index 0 gives channel -1, and index 10 gives channel
        // 9.
        const int channel = midiChannelCombo_->currentIndex() - 1;
        if (route && midiChannelCombo_->currentIndex() >= 0 && channel != route->GetReceiveChannel())
            SendToSelected(kRouteChannel, channel);
        break;
    }
    case kController: {
        const auto route = RouteOfRowCfg(selected_);
        bool ok = false;
        // The number is the text before the first ':'. If that part is not a number, ok stays
        // false and nothing is sent.
        const int number = midiControllerCombo_->currentText().section(QLatin1Char(':'), 0, 0).toInt(&ok);
        if (route && ok && number != route->GetControllerNumber())
            SendToSelected(kRouteController, number);
        break;
    }
    case kParameter: {
        const auto route = RouteOfRowCfg(selected_);
        const QVariant parameter = plugInParameterCombo_->currentData();
        if (route && parameter.isValid() && parameter.toInt() != route->GetControlledParameter())
            SendToSelected(kRouteParameter, parameter.toInt());
        break;
    }
    default:
        break;
    }
}

// A new route starts from the defaults and targets chain content effect 0,0. It is sent as a
// create message under the dialog's name, and no row is added here.
void CZVNMIDIControlRoutesDlg::New()
{
    auto route = std::make_shared<CZVNMIDIControlRouteCfg>();
    route->SetDefaults();
    route->SetTargetAddress(MakeChainContentEffectKeyAddress(0, 0));
    SendConfigMessage(GetName(), CZVNConfigMessage::kCreate, route);
}

void CZVNMIDIControlRoutesDlg::Duplicate()
{
    // Duplicate sends the selected route's own configuration as a create message.
    if (const auto route = RouteOfRowCfg(selected_))
        SendConfigMessage(GetName(), CZVNConfigMessage::kCreate, route);
}

// Sends the learning target before the flag, and reads the flag from the button's state after the
// click, or the shortcut, has toggled it.
void CZVNMIDIControlRoutesDlg::Learn()
{
    const int32_t route = RouteOfRow(selected_);
    SendParameter(kMidiAddress, kMidiLearningRoute, route != -1 ? route : selected_);
    SendParameter(kMidiAddress, kMidiLearn, learnButton_->isChecked() ? 1.0 : 0.0);
}

// Returns true, after a modal notice, when learning is on, so the caller can cancel.
bool CZVNMIDIControlRoutesDlg::RefuseWhileLearning()
{
    if (!learnButton_->isChecked())
        return false;
    QMessageBox box(QMessageBox::Information, windowTitle(), tr("Please switch off learning first."), QMessageBox::Ok,
                    this);
    box.exec();
    return true;
}

// Removes the table's current row rather than selected_, by sending a cleared route to that
// route's key address as a silent message.
void CZVNMIDIControlRoutesDlg::Remove()
{
    if (RefuseWhileLearning())
        return;
    const int32_t route = RouteOfRow(routeTable_->currentRow());
    if (route == -1)
        return;
    auto cleared = std::make_shared<CZVNMIDIControlRouteCfg>();
    cleared->Clear();
    SendConfigMessage(MakeControlRouteKeyAddress(route), CZVNConfigMessage::kSilent, cleared);
}

void CZVNMIDIControlRoutesDlg::RemoveAll()
{
    // With no routes, nothing happens and no question is asked.
    if (!routesCfg_ || routesCfg_->GetRoutes().empty())
        return;
    if (RefuseWhileLearning())
        return;
    // The question uses the top-level window's title when the dialog has a parent.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : this;
    QMessageBox box(QMessageBox::Question, owner->windowTitle(), tr("Are you sure to remove all control routes ?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    if (box.exec() == QMessageBox::No)
        return;
    // A null configuration under the dialog's name is sent to remove all routes.
    SendConfigMessage(GetName(), CZVNConfigMessage::kSilent, nullptr);
}

// A new menu is built on each request and destroyed when exec returns. Its actions use the same
// command ids as the buttons, and they are enabled by whether there is a current item and any
// rows.
void CZVNMIDIControlRoutesDlg::HandleContextMenu(const QPoint& position)
{
    QMenu menu(this);
    QAction* insert = menu.addAction(tr("Insert Control Route"));
    QAction* duplicate = menu.addAction(tr("Duplicate Control Route"));
    QAction* remove = menu.addAction(tr("Remove Control Route"));
    menu.addSeparator();
    QAction* removeAll = menu.addAction(tr("Remove All Control Routes"));
    duplicate->setEnabled(routeTable_->currentItem() != nullptr);
    remove->setEnabled(routeTable_->currentItem() != nullptr);
    removeAll->setEnabled(routeTable_->rowCount() > 0);
    const std::pair<QAction*, int> actions[] = {
        {insert, kNew}, {duplicate, kDuplicate}, {remove, kRemove}, {removeAll, kRemoveAll}};
    for (const auto& [action, id] : actions)
        connect(action, &QAction::triggered, this, [this, id = id] { HandleControlChange(id); });
    menu.exec(routeTable_->viewport()->mapToGlobal(position));
}

void CZVNMIDIControlRoutesDlg::ClickOnNewButton()
{
    HandleControlChange(kNew);
}

void CZVNMIDIControlRoutesDlg::ClickOnRemoveButton()
{
    HandleControlChange(kRemove);
}

void CZVNMIDIControlRoutesDlg::ClickOnLearnButton()
{
    // The button is toggled before dispatching, because Learn reads its checked state.
    learnButton_->setChecked(!learnButton_->isChecked());
    HandleControlChange(kLearn);
}

void CZVNMIDIControlRoutesDlg::keyPressEvent(QKeyEvent* event)
{
    // Removes only when the table has focus and a whole row (kColumns items) is selected.
    if (event->key() == Qt::Key_Delete && qobject_cast<QTableWidget*>(routeTable_->focusWidget()) &&
        routeTable_->selectedItems().size() == kColumns)
        HandleControlChange(kRemove);
    // Not the dialog's own handling: Escape does not close this dialog.
    QWidget::keyPressEvent(event);
}

void CZVNMIDIControlRoutesDlg::closeEvent(QCloseEvent* event)
{
    // Closing always tells the MIDI interface to stop learning and unchecks the button, whatever
    // its state was.
    SendParameter(kMidiAddress, kMidiLearn, 0.0);
    learnButton_->setChecked(false);
    QDialog::closeEvent(event);
}

int32_t CZVNMIDIControlRoutesDlg::OnCreateConfiguration(const std::string& data)
{
    // Returns 1 without a routes configuration, or when the text does not parse into a route.
    if (!routesCfg_)
        return 1;
    auto route = std::make_shared<CZVNMIDIControlRouteCfg>();
    if (ZVNApplyConfigText(*route, data, false) != 0)
        return 1;
    // The engine numbers a new route one past its last, not by the count.
    routesCfg_->GetRoutes()[GetLastKey(routesCfg_->GetRoutes()) + 1] = route;
    // Rebuilds the table so the new route gets its own row.
    SetConfiguration(GetConfiguration());
    return 0;
}

void CZVNMIDIControlRoutesDlg::OnModuleUpdate(const std::string& keyAddress)
{
    // Only exact matches of these two addresses rebuild the table. Updates at other addresses are
    // ignored.
    if (keyAddress == kMidiAddress || keyAddress == kChainConfigsAddress)
        SetConfiguration(GetConfiguration());
}
