/*
 * Runs the window-less user-interface side: a broker controller made at Start, a
 * CZVNHeadlessWindow configured with an application configuration, default-program creation
 * through that controller, and a Tick that drains the broker's queues.
 */
#include "CZVNHeadlessConnection.h"

#include "CZVNApplicationCfg.h"
#include "CZVNHostController.h"
#include "ZVNDefaultProgram.h"
#include "ZVNEventVocabulary.h"

CZVNHeadlessConnection::CZVNHeadlessConnection(CZVNHeadlessWindow::MessageSink sink, std::string effectName)
    : ZVNBrokerConnection(zvnevent::kGuiConnection), sink_(std::move(sink)), effectName_(std::move(effectName))
{
}

int32_t CZVNHeadlessConnection::Start(const std::string&, bool, std::shared_ptr<IZVNConfiguration> configuration)
{
    controller_ = std::make_shared<CZVNHostController>(this, zvnevent::kGuiController);
    // A null or foreign configuration is swapped for a cleared CZVNApplicationCfg, so the window
    // is always configured with an application configuration.
    if (!std::dynamic_pointer_cast<CZVNApplicationCfg>(configuration)) {
        auto application = std::make_shared<CZVNApplicationCfg>();
        application->Clear();
        configuration = application;
    }
    mainModule_ = std::make_shared<CZVNHeadlessWindow>(controller_, sink_);
    mainModule_->Configure(configuration);
    return 0;
}

int32_t CZVNHeadlessConnection::CreateDefaultProgram()
{
    // Before Start there is no controller, so this answers 1 and Tick does nothing.
    if (!controller_)
        return 1;
    return ::CreateDefaultProgram(*controller_, GetConfiguration(), effectName_);
}

void CZVNHeadlessConnection::Tick()
{
    if (controller_)
        controller_->ProcessQueues();
}
