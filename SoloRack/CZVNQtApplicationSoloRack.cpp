#include "CZVNQtApplicationSoloRack.h"

#include "CZVNApplicationCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDictionary.h"
#include "CZVNHostController.h"
#include "CZVNProgramCfg.h"
#include "CZVNSoloRackMainWnd.h"
#include "SoloRackDefaultProgram.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"

namespace {

constexpr const char* kMidiAddress = "<dict><key>MIDI Interface Configuration</key></dict>";
constexpr const char* kCurrentProgramAddress = "<dict><key>Current Program</key></dict>";
// MIDI interface parameters "Midi Inputs Enabled" and "Midi Outputs Enabled".
constexpr int32_t kMidiInputsEnabled = 5;
constexpr int32_t kMidiOutputsEnabled = 6;
// Cross point parameter "Target Chain Id".
constexpr int32_t kTargetChainId = 0;
constexpr int kIdleMs = 50;

} // namespace

CZVNQtApplicationSoloRack::CZVNQtApplicationSoloRack(int& argc, char** argv, int qtVersion)
    : CZVNSingleApplication(argc, argv, qtVersion, QStringLiteral("Pellmoor_APP")), senderId_("Main Wnd"),
      idleTimer_(new QTimer)
{
    connect(idleTimer_, &QTimer::timeout, this, &CZVNQtApplicationSoloRack::Idle);
}

CZVNQtApplicationSoloRack::~CZVNQtApplicationSoloRack()
{
    idleTimer_->stop();
    delete idleTimer_;
    mainWindow_.reset();
    if (controller_)
        controller_->SetOwner(nullptr);
    controller_.reset();
}

int32_t CZVNQtApplicationSoloRack::queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out)
{
    return AnswerQuery(iid, IID_IZVNConnection, out);
}

std::string CZVNQtApplicationSoloRack::GetName() const
{
    return zvnevent::kGuiConnection;
}

void CZVNQtApplicationSoloRack::Send(const std::shared_ptr<IZVNMessage>& message)
{
    if (!controller_)
        return;
    // Widgets may only be touched on the main thread: what the engine sends
    // from its audio or worker threads waits for the next idle tick.
    if (controller_->IsOwnerThread())
        controller_->Dispatch(message);
    else
        controller_->QueueMessage(message);
}

void CZVNQtApplicationSoloRack::DeliverParameter(const ZVNParameterMessage& record)
{
    if (controller_)
        controller_->DeliverParameter(record);
}

int32_t CZVNQtApplicationSoloRack::Start(const std::string& applicationPath, bool safeMode,
                                         std::shared_ptr<IZVNConfiguration> configuration)
{
    controller_ = std::make_shared<CZVNHostController>(this, zvnevent::kGuiController);
    controller_->Start();
    applicationPath_ = applicationPath;
    auto application = std::dynamic_pointer_cast<CZVNApplicationCfg>(configuration);
    if (!application) {
        application = std::make_shared<CZVNApplicationCfg>();
        application->Clear();
    }
    mainWindow_ = std::make_shared<CZVNSoloRackMainWnd>(
        nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint |
                     Qt::WindowTitleHint,
        controller_, zvnevent::kRootAddress);
    mainWindow_->Configure(application);
    mainWindow_->show();
    if (safeMode)
        mainWindow_->SetSafeMode(true);
    idleTimer_->start(kIdleMs);
    return 0;
}

void CZVNQtApplicationSoloRack::AttachPeer(IZVNConnection* peer)
{
    if (controller_)
        controller_->AddPeer(peer);
}

std::shared_ptr<IZVNConfiguration> CZVNQtApplicationSoloRack::GetConfiguration() const
{
    return mainWindow_ ? mainWindow_->GetConfiguration() : nullptr;
}

void CZVNQtApplicationSoloRack::Idle()
{
    if (controller_)
        controller_->ProcessQueues();
}

void CZVNQtApplicationSoloRack::PostRecord(const std::string& address, int32_t index, double value)
{
    if (controller_)
        controller_->PostParameter(ZVNParameterMessage(address, senderId_, zvnevent::kGuiConnection, index, value));
}

int32_t CZVNQtApplicationSoloRack::CreateDefaultProgram()
{
    channelCount_ = 2;
    PostRecord(kMidiAddress, kMidiInputsEnabled, 1.0);
    PostRecord(kMidiAddress, kMidiOutputsEnabled, 0.0);
    if (!solorack::HasUsableProgram(GetConfiguration(), pluginDisplayName_, channelCount_) && controller_) {
        const auto program = solorack::BuildDefaultProgram(pluginDisplayName_, channelCount_);
        std::string text;
        program->GetDictionary()->SerializeToString(text);
        controller_->SendMessage(std::make_shared<CZVNConfigMessage>(zvnevent::kGuiConnection, senderId_,
                                                                     kCurrentProgramAddress, std::string(),
                                                                     CZVNConfigMessage::kMerge, text));
    }
    PostRecord(MakeChainContentEffectKeyAddress(0, 1), kTargetChainId, 1.0);
    return 0;
}
