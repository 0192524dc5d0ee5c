/*
 * Runs the user interface's side of the broker: Start creates and starts the controller, builds
 * the main window on it, configures and shows it, then starts two timers. The idle timer drains
 * the controller's queues every 50 ms, and the precise 10 ms timer runs whatever plug-in timers
 * are due on the main thread.
 */
#include "CZVNQtApplicationSoloRack.h"

#include "CZVNApplicationCfg.h"
#include "CZVNHostController.h"
#include "CZVNSoloRackMainWnd.h"
#include "ZVNDefaultProgram.h"
#include "ZVNEventVocabulary.h"
#include "vst/ThreadTimers.h"

namespace {

constexpr int kIdleMs = 50;
/** As often as the shortest plug-in timer wants (the run loop polls its
 *  descriptors every 10 ms). */
constexpr int kPlugInTimersMs = 10;

} // namespace

CZVNQtApplicationSoloRack::CZVNQtApplicationSoloRack(int& argc, char** argv, int qtVersion)
    : CZVNSingleApplication(argc, argv, qtVersion, QStringLiteral("Pellmoor_APP")),
      ZVNBrokerConnection(zvnevent::kGuiConnection), senderId_(kZVNDefaultProgramSender), idleTimer_(new QTimer)
{
    connect(idleTimer_, &QTimer::timeout, this, &CZVNQtApplicationSoloRack::Idle);
    plugInTimers_.setTimerType(Qt::PreciseTimer);
    connect(&plugInTimers_, &QTimer::timeout, this, [] { kg::vst::ThreadTimers::RunDue(); });
}

CZVNQtApplicationSoloRack::~CZVNQtApplicationSoloRack()
{
    idleTimer_->stop();
    delete idleTimer_;
    plugInTimers_.stop();
}

int32_t CZVNQtApplicationSoloRack::Start(const std::string& applicationPath, bool safeMode,
                                         std::shared_ptr<IZVNConfiguration> configuration)
{
    // The controller exists and runs before the main window, which is constructed with it.
    controller_ = std::make_shared<CZVNHostController>(this, zvnevent::kGuiController);
    controller_->Start();
    applicationPath_ = applicationPath;
    auto application = std::dynamic_pointer_cast<CZVNApplicationCfg>(configuration);
    // Any configuration that is not an application configuration is replaced by a new cleared one.
    if (!application) {
        application = std::make_shared<CZVNApplicationCfg>();
        application->Clear();
    }
    mainModule_ =
        std::make_shared<CZVNSoloRackMainWnd>(nullptr,
                                              Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                                  Qt::CustomizeWindowHint | Qt::WindowTitleHint,
                                              controller_, zvnevent::kRootAddress);
    mainModule_->Configure(application);
    mainModule_->show();
    if (safeMode)
        mainModule_->SetSafeMode(true);
    // The timers start only once the window is shown, so no tick runs before Start.
    idleTimer_->start(kIdleMs);
    plugInTimers_.start(kPlugInTimersMs);
    return 0;
}

void CZVNQtApplicationSoloRack::Idle()
{
    if (controller_)
        controller_->ProcessQueues();
}

int32_t CZVNQtApplicationSoloRack::CreateDefaultProgram()
{
    // The channel count is reset even when no controller exists, and the call then answers 0.
    channelCount_ = kZVNDefaultChannelCount;
    if (!controller_)
        return 0;
    // The leading :: picks the free function, not this member of the same name.
    return ::CreateDefaultProgram(*controller_, GetConfiguration(), pluginDisplayName_);
}
