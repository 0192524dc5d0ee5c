/*
 * An engine for the application tests: MakeFakeEngine yields a root module factory whose FakeRoot,
 * once configured with the application configuration, creates the audio, program and hosted-effect
 * modules on the engine connection, configures the first two from the preferences, and sends the
 * whole configuration back with a Load message. Afterwards the audio module republishes its
 * running state on driver start and stop, the program module reports its hosted effect and
 * parameters, and the effect module answers editor attachment with a size and an X11 child window.
 * Every step is printed as an "ENGINE: ..." line, and KG_FAKE_EDITOR and KG_FAKE_START_ERROR
 * change the editor size and add a start error.
 */
#include "FakeEngine.h"

#include "CZVNASIOCfg.h"
#include "CZVNApplicationCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDataEvent.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHostController.h"
#include "CZVNModule.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramCfg.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

void Say(const std::string& text)
{
    std::printf("ENGINE: %s\n", text.c_str());
    // Flushed at once, so a parent process reading the pipe sees each line even if this process is
    // killed with SIGTERM.
    std::fflush(stdout);
}

class FakeAudio : public CZVNModule {
public:
    explicit FakeAudio(std::shared_ptr<CZVNHostController> controller)
        : CZVNModule(std::move(controller), "<dict><key>ASIO Host Configuration</key></dict>")
    {
        AddEventName(zvnevent::kAudioInterfaceEvent);
        RegisterWithController(zvnevent::kEngineConnection);
    }
    ~FakeAudio() override { UnregisterFromController(); }

    void OnDriverStart() override { SetRunning(true); }
    void OnDriverStop() override { SetRunning(false); }

    // Updates "Running" in the module's own ASIO configuration and publishes it as a merge;
    // nothing is sent if the configuration is not an ASIO one.
    void SetRunning(bool running)
    {
        Say(running ? "DriverStart" : "DriverStop");
        if (auto asio = std::dynamic_pointer_cast<CZVNASIOCfg>(GetConfiguration())) {
            asio->SetRunning(running);
            SendConfigMessage(GetName(), CZVNConfigMessage::kMerge, asio);
        }
    }
};

class FakeProgram : public CZVNModule {
public:
    explicit FakeProgram(std::shared_ptr<CZVNHostController> controller)
        : CZVNModule(std::move(controller), "<dict><key>Current Program</key></dict>")
    {
        RegisterWithController(zvnevent::kEngineConnection);
    }
    ~FakeProgram() override { UnregisterFromController(); }

    // After the base class keeps the configuration, this prints the name of effect 0 of chain
    // content 0, returning quietly when the program, its contents, content 0 or effect 0 is
    // missing.
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override
    {
        CZVNModule::SetConfiguration(configuration);
        const auto program = std::dynamic_pointer_cast<CZVNProgramCfg>(configuration);
        if (!program || !program->GetChainContents())
            return;
        const auto& contents = program->GetChainContents()->GetChainContent();
        const auto content = contents.find(0);
        if (content == contents.end())
            return;
        const auto& effects = std::dynamic_pointer_cast<CZVNChainContentCfg>(content->second)->GetEffectModules();
        const auto effect = effects.find(0);
        if (effect != effects.end())
            Say("program hosts \"" + std::dynamic_pointer_cast<CZVNEffectModuleCfg>(effect->second)->GetName() + "\"");
    }

    int32_t SetParameter(const std::string&, int32_t index, double value) override
    {
        // std::to_string prints six decimals, so index 3 with value 0.5 prints "program parameter
        // 3=0.500000".
        Say("program parameter " + std::to_string(index) + "=" + std::to_string(value));
        return 0;
    }
};

class FakeEffect : public CZVNModule {
public:
    explicit FakeEffect(std::shared_ptr<CZVNHostController> controller)
        : CZVNModule(std::move(controller), MakeChainContentEffectKeyAddress(0, 0))
    {
        AddEventName(zvnevent::kFxModuleEvent);
        RegisterWithController(zvnevent::kEngineConnection);
        if (const char* size = std::getenv("KG_FAKE_EDITOR"))
            std::sscanf(size, "%dx%d", &width_, &height_);
    }
    ~FakeEffect() override
    {
        UnregisterFromController();
        if (display_)
            XCloseDisplay(display_);
    }

    void OnFxEditorAttach(const std::pair<int32_t, void*>& values) override
    {
        // The parent window's X id arrives packed into the pointer of the pair.
        const auto parent = static_cast<Window>(reinterpret_cast<uintptr_t>(values.second));
        Say("FxEditorAttach");
        OpenEditorWindow(parent);
        auto answer = std::make_shared<CZVNDataEvent<std::pair<int32_t, void*>>>(
            zvnevent::kEngineConnection, GetId(), GetName(), zvnevent::kFxModuleEvent, zvnevent::kFxEditorAttached);
        // The answer packs the width into the int and the height into the pointer, mirroring how
        // the parent window arrived.
        answer->SetValue({width_, reinterpret_cast<void*>(static_cast<intptr_t>(height_))});
        GetController()->SendMessage(answer);
    }

    void OnFxEditorClose() override { Say("FxEditorClose"); }

private:
    // A plug-in draws into a child of the lent window; so does the fake.
    void OpenEditorWindow(Window parent)
    {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        // Only on the xcb platform (or an unset platform) with a display and a nonzero parent;
        // otherwise only the size is answered.
        if (parent == 0 || std::getenv("DISPLAY") == nullptr || (platform && std::string(platform) != "xcb"))
            return;
        // Logging and returning 0 keeps an X error, such as a bad parent id, from ending the
        // process through Xlib's default handler.
        XSetErrorHandler([](Display*, XErrorEvent* error) {
            Say("X error " + std::to_string(int(error->error_code)));
            return 0;
        });
        // The connection is opened on the first attachment and reused; the destructor closes it.
        if (!display_)
            display_ = XOpenDisplay(nullptr);
        if (!display_)
            return;
        const Window editor =
            XCreateSimpleWindow(display_, parent, 0, 0, unsigned(width_), unsigned(height_), 0, 0, 0x3060a0);
        // A plug-in's editor asks for the keys typed over it, as the fake does.
        XSelectInput(display_, editor, KeyPressMask | KeyReleaseMask);
        // Flushed so the map request reaches the server now, not on some later Xlib call.
        XMapWindow(display_, editor);
        XFlush(display_);
        Say("editor window " + std::to_string(editor));
    }

    int width_ = 600;
    int height_ = 400;
    Display* display_ = nullptr;
};

class FakeRoot : public CZVNModule {
public:
    FakeRoot(std::shared_ptr<CZVNHostController> controller, std::string name, bool safeMode)
        : CZVNModule(std::move(controller), std::move(name)), safeMode_(safeMode)
    {
        RegisterWithController(zvnevent::kEngineConnection);
    }
    ~FakeRoot() override
    {
        UnregisterFromController();
        Say("stopped");
    }

    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override
    {
        CZVNModule::Configure(configuration);
        const auto application = std::dynamic_pointer_cast<CZVNApplicationCfg>(configuration);
        // Anything other than an application configuration is refused with 1 and creates no
        // modules.
        if (!application)
            return 1;
        Say(safeMode_ ? "started in safe mode" : "started");
        const auto preferences = application->GetPreferences();
        audio_ = std::make_shared<FakeAudio>(GetController());
        // Cleared before the audio module is configured, so the published state shows the driver
        // stopped until a DriverStart arrives.
        preferences->GetASIOHostConfiguration()->SetRunning(false);
        audio_->Configure(preferences->GetASIOHostConfiguration());
        program_ = std::make_shared<FakeProgram>(GetController());
        program_->Configure(preferences->GetCurrentProgram());
        effect_ = std::make_shared<FakeEffect>(GetController());
        // Sent only after all three modules exist, so the user interface receives the
        // configuration with its engine modules in place.
        SendConfigMessage(GetName(), CZVNConfigMessage::kLoad, application);
        // An error of the engine's start, shown before the event loop runs.
        if (const char* error = std::getenv("KG_FAKE_START_ERROR"))
            PostErrorToGui(error);
        return 0;
    }

private:
    bool safeMode_;
    std::shared_ptr<FakeAudio> audio_;
    std::shared_ptr<FakeProgram> program_;
    std::shared_ptr<FakeEffect> effect_;
};

} // namespace

CZVNApplicationConnection::RootModuleFactory MakeFakeEngine()
{
    // The third argument is ignored; each call makes a fresh root with the given name and
    // safe-mode flag.
    return [](const std::shared_ptr<CZVNHostController>& controller, const std::string& name, const std::string&,
              bool safeMode) -> std::shared_ptr<IZVNModule> {
        return std::make_shared<FakeRoot>(controller, name, safeMode);
    };
}
