/*
 * Runs the Audio preferences page, a Qt dialog that is also a module on the host controller.
 * SetConfiguration fills the labels and combos from the ASIO configuration, and
 * RefreshChannelSetup fills the channel combos from chains 0 (input) and 1 (output). The channel
 * combos edit working copies of the chains' channel maps. accept writes these maps into the
 * chains, sends merge messages and then a driver reset. Picking a driver sends a driver-init event
 * at once. The copy taken in Configure is what reject and OnDriverInitFail return to. Controller
 * updates for the current program or a chain's content refresh the channel combos.
 */
#include "CZVNAudioPrefsDlg.h"

#include "CZVNASIOCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDataEvent.h"
#include "CZVNHostController.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"
#include "ZVNTypes.h"

#include <QLocale>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// This is the target address of every driver event the page sends.
constexpr const char* kAsioAddress = "<dict><key>ASIO Host Configuration</key></dict>";
// An update at this address means the program changed, so the channel setup is read again.
constexpr const char* kCurrentProgramAddress = "<dict><key>Current Program</key></dict>";

QString Form(const char* text)
{
    // The context string must match the one in the translation files, or the texts stay
    // untranslated.
    return QCoreApplication::translate("AudioPrefsDlg", text);
}

QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QComboBox* NamedCombo(const char* name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    return combo;
}

std::shared_ptr<CZVNChainCfg> ChainOf(const std::shared_ptr<CZVNHostController>& controller, int32_t chain)
{
    // A missing controller, or a configuration that is not a chain, gives null. Callers take null
    // as "no such chain" and skip it.
    return controller
               ? std::dynamic_pointer_cast<CZVNChainCfg>(controller->GetConfiguration(MakeChainConfigKeyAddress(chain)))
               : nullptr;
}

// Selects the item of channel `channel` (item channel + 1), or `fallback`
// when the driver has no such channel.
void SelectChannel(QComboBox& combo, int32_t channel, int fallback)
{
    // The shift is done in 64 bits so that a channel of INT32_MAX cannot overflow. Channel 0 gives
    // item 1 and -1 gives item 0 ("none"). Channel 7 with only 5 items, or anything below -1,
    // gives the fallback.
    const int64_t item = int64_t(channel) + 1;
    combo.setCurrentIndex(item < combo.count() && item >= 0 ? int(item) : fallback);
}

/** The left and right channels of a channel setup in their combos; a side
 *  the setup does not have or leaves unset keeps its combo as it is. */
void ShowChannels(const std::vector<int32_t>& map, QComboBox& left, QComboBox& right)
{
    // The left combo falls back to "none" (item 0). The right combo falls back to item 1, the
    // driver's first channel.
    if (!map.empty() && map[0] != kZVNUnsetLong)
        SelectChannel(left, map[0], 0);
    if (map.size() >= 2 && map[1] != kZVNUnsetLong)
        SelectChannel(right, map[1], 1);
}

/** Combo entry `index` (0: "none", then the driver's channels) as the
 *  channel of side `side` (0 left, 1 right); a map without that side keeps
 *  its size. */
void ChooseChannel(std::vector<int32_t>& map, size_t side, int index)
{
    // This reverses the +1 of SelectChannel: item 0 stores -1 (none) and item 3 stores channel 2.
    // A map too short for the side is not grown, so the choice is dropped.
    if (side < map.size())
        map[side] = index - 1;
}

} // namespace

CZVNAudioPrefsDlg::CZVNAudioPrefsDlg(QWidget* parent, Qt::WindowFlags flags,
                                     std::shared_ptr<CZVNHostController> controller, const std::string& keyAddress)
    : QDialog(parent, flags), CZVNModule(std::move(controller), keyAddress)
{
    // The widgets must exist before the connects below. savedAsioCfg_ is created here so that
    // reject and OnDriverInitFail have an object to read even if Configure never received an ASIO
    // configuration.
    BuildForm();
    AddEventName(zvnevent::kAudioInterfaceEvent);
    RegisterWithController(zvnevent::kGuiConnection);
    savedAsioCfg_ = std::make_shared<CZVNASIOCfg>();

    connect(controlPanelButton_, &QPushButton::clicked, this, &CZVNAudioPrefsDlg::OpenControlPanel);
    // textActivated and activated fire only on user choices, not on setCurrentIndex. So filling or
    // refreshing the combos never sends driver events or rewrites the channel maps.
    connect(audioDeviceCombo_, &QComboBox::textActivated, this, &CZVNAudioPrefsDlg::ChangeAudioDriver);
    connect(inputLCombo_, &QComboBox::activated, this, &CZVNAudioPrefsDlg::ChangeInputLChannel);
    connect(inputRCombo_, &QComboBox::activated, this, &CZVNAudioPrefsDlg::ChangeInputRChannel);
    connect(outputLCombo_, &QComboBox::activated, this, &CZVNAudioPrefsDlg::ChangeOutputLChannel);
    connect(outputRCombo_, &QComboBox::activated, this, &CZVNAudioPrefsDlg::ChangeOutputRChannel);
}

CZVNAudioPrefsDlg::~CZVNAudioPrefsDlg()
{
    // A module that lost its controller has nothing to unregister from.
    if (GetController())
        UnregisterFromController();
}

void CZVNAudioPrefsDlg::BuildForm()
{
    // A name set by the creator is kept; only an unnamed dialog gets the default.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AudioPrefsDlg"));
    setWindowTitle(Form("Dialog"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    auto* driverGroup = new QGroupBox(Form("ASIO Driver"), this);
    driverGroup->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(driverGroup);
    audioDeviceCombo_ = NamedCombo("audioDeviceCombo", driverGroup);
    controlPanelButton_ = new QPushButton(Form("Control Panel"), driverGroup);
    controlPanelButton_->setObjectName(QStringLiteral("controlPanelButton"));
    bufferSizeLabel_ = NamedLabel("bufferSizeLabel", Form("TextLabel"), driverGroup);
    inChannelsLabel_ = NamedLabel("inChannelsLabel", Form("TextLabel"), driverGroup);
    outChannelsLabel_ = NamedLabel("outChannelsLabel", Form("TextLabel"), driverGroup);
    latencyLabel_ = NamedLabel("latencyLabel", Form("TextLabel"), driverGroup);
    sampleRateLabel_ = NamedLabel("sampleRateLabel", Form("TextLabel"), driverGroup);
    grid->addWidget(NamedLabel("label", Form("Audio Device:"), driverGroup), 0, 0);
    grid->addWidget(audioDeviceCombo_, 0, 1);
    grid->addWidget(controlPanelButton_, 0, 2);
    grid->addWidget(NamedLabel("label_2", Form("Sample Rate:"), driverGroup), 1, 0);
    grid->addWidget(sampleRateLabel_, 1, 1);
    grid->addWidget(NamedLabel("label_6", Form("Buffer Size:"), driverGroup), 2, 0);
    grid->addWidget(bufferSizeLabel_, 2, 1);
    grid->addWidget(NamedLabel("label_7", Form("Latency:"), driverGroup), 3, 0);
    grid->addWidget(latencyLabel_, 3, 1);
    grid->addWidget(NamedLabel("label_4", Form("Input Channels:"), driverGroup), 4, 0);
    grid->addWidget(inChannelsLabel_, 4, 1);
    grid->addWidget(NamedLabel("label_5", Form("Output Channels:"), driverGroup), 5, 0);
    grid->addWidget(outChannelsLabel_, 5, 1);

    auto* channelGroup = new QGroupBox(Form("Channel Setup"), this);
    channelGroup->setObjectName(QStringLiteral("groupBox_2"));
    auto* form = new QFormLayout(channelGroup);
    inputLCombo_ = NamedCombo("inputLCombo", channelGroup);
    inputRCombo_ = NamedCombo("inputRCombo", channelGroup);
    outputLCombo_ = NamedCombo("outputLCombo", channelGroup);
    outputRCombo_ = NamedCombo("outputRCombo", channelGroup);
    form->addRow(NamedLabel("label_3", Form("Input Channel L:"), channelGroup), inputLCombo_);
    form->addRow(NamedLabel("label_8", Form("Input Channel R:"), channelGroup), inputRCombo_);
    form->addRow(NamedLabel("label_9", Form("Output Channel L:"), channelGroup), outputLCombo_);
    form->addRow(NamedLabel("label_10", Form("Output Channel R:"), channelGroup), outputRCombo_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(driverGroup);
    layout->addWidget(channelGroup);
    layout->addStretch(1);
}

int32_t CZVNAudioPrefsDlg::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    // The base result is passed on unchanged. The saved object takes the configured state by
    // assignment, so it still holds this moment's driver after SetConfiguration replaces asioCfg_.
    const int32_t result = CZVNModule::Configure(configuration);
    asioCfg_ = std::dynamic_pointer_cast<CZVNASIOCfg>(configuration);
    if (asioCfg_)
        *savedAsioCfg_ = *asioCfg_;
    return result;
}

void CZVNAudioPrefsDlg::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    asioCfg_ = std::dynamic_pointer_cast<CZVNASIOCfg>(configuration);
    // Everything is cleared first, so a configuration that is not ASIO leaves an empty page rather
    // than stale entries.
    audioDeviceCombo_->clear();
    inputLCombo_->clear();
    inputRCombo_->clear();
    outputLCombo_->clear();
    outputRCombo_->clear();
    if (!asioCfg_)
        return;

    FillDrivers(asioCfg_->GetDriverNames(), asioCfg_->GetCurrentDriverName());

    const auto properties = asioCfg_->GetAudioProperties();
    // Without audio properties, both channel counts show 0 and the channel combos hold only their
    // "none" item. The buffer, latency and rate labels then keep their earlier text.
    const ZVNTextMap inputs = properties ? properties->GetInputChannels() : ZVNTextMap();
    const ZVNTextMap outputs = properties ? properties->GetOutputChannels() : ZVNTextMap();
    const QString samples = QStringLiteral("    ") + tr("Samples");
    inChannelsLabel_->setText(QString::number(inputs.size()));
    outChannelsLabel_->setText(QString::number(outputs.size()));
    if (properties) {
        bufferSizeLabel_->setText(QString::number(properties->GetBufferSize()) + samples);
        latencyLabel_->setText(
            QString::number(int64_t(properties->GetInputLatency()) + properties->GetOutputLatency()) + samples);
        // 'g' with FloatingPointShortest prints 44100 as "44100" and 44100.5 as "44100.5", with no
        // padding zeros.
        sampleRateLabel_->setText(QString::number(properties->GetSampleRate(), 'g', QLocale::FloatingPointShortest) +
                                  QStringLiteral("   Hz"));
    }

    // Item 0 is the "none" entry and item k+1 is the k-th entry of the channel map. The ±1 shifts
    // in SelectChannel and ChooseChannel rely on this layout.
    for (QComboBox* combo : {inputLCombo_, inputRCombo_}) {
        combo->addItem(QStringLiteral("No Input"));
        for (const auto& [channel, name] : inputs)
            combo->addItem(QString::fromStdString(name));
    }
    for (QComboBox* combo : {outputLCombo_, outputRCombo_}) {
        combo->addItem(QStringLiteral("No Output"));
        for (const auto& [channel, name] : outputs)
            combo->addItem(QString::fromStdString(name));
    }
    // This must follow the filling above, or the channel items to select would not exist yet.
    RefreshChannelSetup();
}

void CZVNAudioPrefsDlg::FillDrivers(const std::vector<std::string>& names, const std::string& current)
{
    // The combo is cleared again here because OnDriverInitFail calls this without going through
    // SetConfiguration.
    audioDeviceCombo_->clear();
    for (const std::string& name : names) {
        audioDeviceCombo_->addItem(QString::fromStdString(name));
        // If a name appears twice, the last match is the one left selected.
        if (name == current)
            audioDeviceCombo_->setCurrentIndex(audioDeviceCombo_->count() - 1);
    }
    // When there is no list of drivers, the current name is shown alone so that the combo is not
    // empty.
    if (names.empty())
        audioDeviceCombo_->addItem(QString::fromUtf8(current.data(), qsizetype(current.size())));
}

void CZVNAudioPrefsDlg::RefreshChannelSetup()
{
    const auto controller = GetController();
    // An absent chain leaves both its working map and its combos as they were.
    if (const auto chain = ChainOf(controller, 0)) {
        inputChannelMap_ = chain->GetInputChannelsSetup();
        ShowChannels(inputChannelMap_, *inputLCombo_, *inputRCombo_);
    }
    if (const auto chain = ChainOf(controller, 1)) {
        outputChannelMap_ = chain->GetOutputChannelsSetup();
        ShowChannels(outputChannelMap_, *outputLCombo_, *outputRCombo_);
    }
}

void CZVNAudioPrefsDlg::OnModuleUpdate(const std::string& keyAddress)
{
    int32_t content = 0;
    // Only whether the address parses as a chain-content address matters; the parsed content
    // number is not used.
    if (keyAddress == kCurrentProgramAddress || ParseChainContentKeyAddress(keyAddress, content))
        RefreshChannelSetup();
}

void CZVNAudioPrefsDlg::OnDriverInitFail()
{
    // This only redisplays the saved driver. No event is sent, since setCurrentIndex does not emit
    // textActivated.
    FillDrivers(savedAsioCfg_->GetDriverNames(), savedAsioCfg_->GetCurrentDriverName());
}

void CZVNAudioPrefsDlg::SendDriverEvent(const char* id, const std::string& data)
{
    const auto controller = GetController();
    // Without a controller the event is dropped silently.
    if (!controller)
        return;
    // The event carries `id` as its event name and `data` as its string value.
    auto event = std::make_shared<CZVNDataEvent<std::string>>(zvnevent::kGuiConnection, GetId(), kAsioAddress,
                                                              zvnevent::kAudioInterfaceEvent, id);
    event->SetValue(data);
    controller->SendMessage(event);
}

void CZVNAudioPrefsDlg::OpenControlPanel()
{
    SendEvent(kAsioAddress, zvnevent::kAudioInterfaceEvent, zvnevent::kDriverControlPanel);
}

void CZVNAudioPrefsDlg::ChangeAudioDriver(const QString& name)
{
    // An empty name, as from an empty combo, sends nothing.
    if (!name.isEmpty())
        SendDriverEvent(zvnevent::kDriverInit, name.toStdString());
}

void CZVNAudioPrefsDlg::ChangeInputLChannel(int index)
{
    ChooseChannel(inputChannelMap_, 0, index);
}

void CZVNAudioPrefsDlg::ChangeInputRChannel(int index)
{
    ChooseChannel(inputChannelMap_, 1, index);
}

void CZVNAudioPrefsDlg::ChangeOutputLChannel(int index)
{
    ChooseChannel(outputChannelMap_, 0, index);
}

void CZVNAudioPrefsDlg::ChangeOutputRChannel(int index)
{
    ChooseChannel(outputChannelMap_, 1, index);
}

void CZVNAudioPrefsDlg::accept()
{
    const auto controller = GetController();
    const auto input = ChainOf(controller, 0);
    const auto output = ChainOf(controller, 1);
    // Order: both chains get their setups first, then the two merge messages go out, and the
    // driver reset comes last.
    if (input)
        input->SetInputChannelsSetup(inputChannelMap_);
    if (output)
        output->SetOutputChannelsSetup(outputChannelMap_);
    if (input)
        SendConfigMessage(MakeChainConfigKeyAddress(0), CZVNConfigMessage::kMerge, input);
    if (output)
        SendConfigMessage(MakeChainConfigKeyAddress(1), CZVNConfigMessage::kMerge, output);
    SendDriverEvent(zvnevent::kDriverReset, std::string());
}

void CZVNAudioPrefsDlg::reject()
{
    const auto controller = GetController();
    // The working maps go back to the chains' values, but the combos are not reset here.
    if (const auto input = ChainOf(controller, 0))
        inputChannelMap_ = input->GetInputChannelsSetup();
    if (const auto output = ChainOf(controller, 1))
        outputChannelMap_ = output->GetOutputChannelsSetup();
    const std::string saved = savedAsioCfg_->GetCurrentDriverName();
    // With no saved driver name, no init is sent and the driver is only reset.
    if (!saved.empty())
        SendDriverEvent(zvnevent::kDriverInit, saved);
    SendDriverEvent(zvnevent::kDriverReset, std::string());
}
