/*
 * Builds and starts the engine's root module. The constructor registers for audio-interface,
 * program, program-manager and application events on the engine connection. Configure keeps the
 * application tree and runs StartEngine, which creates the preferences module and then the program
 * manager, each configured from its branch of the tree, and last sends a load message carrying the
 * configuration. RootFactory wraps construction so that the path, safe-mode flag and hosted effect
 * are set before Configure runs. The destructor broadcasts the exit and then releases the children
 * in the reverse order of their creation.
 */
#include "CZVNdeVarroHostApp.h"

#include "CZVNApplicationCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNEvent.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNHostController.h"
#include "CZVNHostPreferences.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramBankCfg.h"
#include "CZVNProgram.h"
#include "CZVNProgramManager.h"
#include "ZVNEventVocabulary.h"

namespace {
// The addresses the two child modules are created under, inside the root's dictionary.
constexpr const char* kPreferencesAddress = "<dict><key>Preferences</key></dict>";
constexpr const char* kProgramBankAddress = "<dict><key>Program Bank</key></dict>";
} // namespace

CZVNdeVarroHostApp::CZVNdeVarroHostApp(std::shared_ptr<CZVNHostController> controller, std::string name,
                                       ZVNEngineModuleFactory factory)
    : CZVNModule(std::move(controller), std::move(name)), factory_(std::move(factory))
{
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kAudioInterfaceEvent, zvnevent::kProgramEvent,
                                                         zvnevent::kProgramManagerEvent, zvnevent::kApplicationEvent});
}

CZVNdeVarroHostApp::~CZVNdeVarroHostApp()
{
    // The exit broadcast goes out only while the controller still exists; the program manager is
    // then released before the preferences module.
    if (auto controller = GetController())
        controller->SendMessage(std::make_shared<CZVNEvent>(zvnevent::kEngineConnection, GetId(), zvnevent::kBroadcast,
                                                            zvnevent::kGeneralEvent, zvnevent::kModuleExit));
    UnregisterFromController();
    programManager_.reset();
    preferences_.reset();
}

CZVNApplicationConnection::RootModuleFactory CZVNdeVarroHostApp::RootFactory(ZVNEngineModuleFactory modules,
                                                                             ZVNHostedEffect hostedEffect)
{
    // The lambda holds its own copies of the module factory and hosted effect, so every root it
    // builds gets them whatever becomes of the caller's values.
    return [modules = std::move(modules), hostedEffect = std::move(hostedEffect)](
               const std::shared_ptr<CZVNHostController>& controller, const std::string& name,
               const std::string& applicationPath, bool safeMode) -> std::shared_ptr<IZVNModule> {
        auto root = std::make_shared<CZVNdeVarroHostApp>(controller, name, modules);
        // These setters run before the root is handed back, so before Configure, which StartEngine
        // relies on.
        root->SetApplicationPath(applicationPath);
        root->SetSafeMode(safeMode);
        root->SetHostedEffect(hostedEffect);
        return root;
    };
}

int32_t CZVNdeVarroHostApp::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    // A configuration that is not an application tree leaves application_ null, so StartEngine
    // answers 1 without creating either child.
    application_ = std::dynamic_pointer_cast<CZVNApplicationCfg>(configuration);
    CZVNModule::Configure(std::move(configuration));
    startResult_ = StartEngine();
    return startResult_;
}

int32_t CZVNdeVarroHostApp::StartEngine()
{
    if (!application_)
        return 1;
    preferences_ = std::make_shared<CZVNHostPreferences>(GetController(), kPreferencesAddress, factory_);
    preferences_->SetApplicationPath(applicationPath_);
    preferences_->SetSafeMode(safeMode_);
    preferences_->SetHostedEffect(hostedEffect_);
    // A failed preferences start returns before the program manager exists, leaving
    // programManager_ null; SetConfiguration then skips it.
    if (const int32_t result = preferences_->Configure(application_->GetPreferences()); result != 0)
        return result;

    programManager_ = std::make_shared<CZVNProgramManager>(GetController(), kProgramBankAddress);
    // The bank path and own folders come from the preferences, so the program manager can only be
    // set up after the preferences module configured with 0.
    programManager_->SetBankPath(application_->GetPreferences()->GetGeneralPreferences()->GetLastProgramBankPath());
    programManager_->SetOwnFolders(preferences_->GetOwnFolders());
    if (const int32_t result = programManager_->Configure(application_->GetProgramBank()); result != 0)
        return result;

    // Reached only when both children answered 0.
    SendConfigMessage(GetName(), CZVNConfigMessage::kLoad, GetConfiguration());
    return 0;
}

void CZVNdeVarroHostApp::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    // An update that is not an application tree is still kept by the base but is handed to neither
    // child.
    application_ = std::dynamic_pointer_cast<CZVNApplicationCfg>(configuration);
    CZVNModule::SetConfiguration(std::move(configuration));
    if (!application_)
        return;
    if (preferences_)
        preferences_->SetConfiguration(application_->GetPreferences());
    if (programManager_)
        programManager_->SetConfiguration(application_->GetProgramBank());
}

bool CZVNdeVarroHostApp::StoredProgramRefused() const
{
    const auto program = std::dynamic_pointer_cast<CZVNProgram>(
        preferences_ ? preferences_->GetEngineModule(ZVNEngineModule::Program) : nullptr);
    // True only when a program module exists, is not configured and has recorded an error; an
    // unconfigured program with no error does not count as refused.
    return program && !program->IsConfigured() && !program->GetLastError().empty();
}
