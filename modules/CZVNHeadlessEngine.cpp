#include "CZVNHeadlessEngine.h"

#include "CZVNApplicationConnection.h"
#include "CZVNHeadlessConnection.h"
#include "CZVNHostController.h"
#include "CZVNdeVarroHostApp.h"
#include "ZVNEventVocabulary.h"

CZVNHeadlessEngine::CZVNHeadlessEngine(Options options) : options_(std::move(options))
{
}

CZVNHeadlessEngine::~CZVNHeadlessEngine()
{
    Stop();
}

int32_t CZVNHeadlessEngine::Start()
{
    if (engine_)
        return 1;
    engine_ = std::make_unique<CZVNApplicationConnection>(
        CZVNdeVarroHostApp::RootFactory(options_.factory, [effect = options_.effectName] { return effect; }));
    gui_ = std::make_unique<CZVNHeadlessConnection>(options_.messages, options_.effectName);

    engine_->AttachPeer(gui_.get());
    gui_->Start(options_.applicationPath, options_.safeMode, engine_->GetConfiguration());
    gui_->AttachPeer(engine_.get());
    engine_->Start(options_.applicationPath, options_.safeMode);
    const CZVNdeVarroHostApp* root = GetRoot();
    const int32_t result = root ? root->GetStartResult() : 1;
    const auto preferences = root ? root->GetPreferencesModule() : nullptr;
    if (preferences)
        preferencesSave_ = preferences->GetSaveOutcome();

    // The user-interface side judges the stored program by the tree the
    // engine publishes once it has started. An engine that did not start (its
    // stored program refused as one that can never sound, say) published
    // none, so the default program would replace the user's program whole,
    // and the engine would save it so at the stop. An effect the engine
    // cannot find replaces nothing either: the stored program stays.
    if (result == 0 && (!preferences || preferences->GetRefusedEffect().empty()))
        gui_->CreateDefaultProgram();
    if (options_.safeMode && options_.messages)
        options_.messages(zvnevent::kInfoMessage, "Safe mode activated!");
    return result;
}

void CZVNHeadlessEngine::Tick()
{
    if (gui_)
        gui_->Tick();
    // Configuration changes are applied on the main thread; the audio module
    // drains the same queue from its own main-thread timer.
    if (engine_)
        engine_->GetController()->ProcessQueues();
}

void CZVNHeadlessEngine::Stop()
{
    if (!engine_)
        return;
    // The engine keeps talking while it shuts down; it must not reach a
    // user-interface side that is gone.
    engine_->GetController()->RemovePeer(gui_.get());
    gui_.reset();
    engine_.reset();
}

CZVNdeVarroHostApp* CZVNHeadlessEngine::GetRoot() const
{
    return engine_ ? dynamic_cast<CZVNdeVarroHostApp*>(engine_->GetRootModule().get()) : nullptr;
}
