#pragma once
#include "AppTestSupport.h"
#include "CZVNApplicationCfg.h"
#include "CZVNSoloRackMainWnd.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace soloracktest {

/** An engine-side module that writes down events (their id, and ":" and the
 *  text of a text event), configuration messages ("config <command>") and
 *  parameter records ("<index>=<value>"), all in one list. */
class Listener : public CZVNModule {
public:
    Listener(std::shared_ptr<CZVNHostController> controller, const std::string& name,
             const std::vector<std::string>& categories = {});
    ~Listener() override;
    void ProcessMessage(const std::shared_ptr<IZVNMessage>& message) override;
    int32_t SetParameter(const std::string&, int32_t index, double value) override;

    std::vector<std::string> seen;
    std::string lastData;
};

/** The application with the dialogs' factories, started offscreen, and its
 *  user-interface configuration filled as the engine publishes it: drivers
 *  "Null" (current) and "JACK", two named channels each way, 256 samples,
 *  latency 256 + 320, 44100 Hz, running; chains 0 and 1 of the current
 *  program with channel setups [0, 1]; MIDI inputs 0 "Keys" (enabled) and
 *  3 "Pedal" (disabled); circular knobs, no start after start-up. */
class DialogsUnderTest {
public:
    DialogsUnderTest();
    /** Hands the window the (changed) configuration, as a publication does. */
    void Publish();
    CZVNApplicationCfg& Config() { return *application_; }
    CZVNSoloRackMainWnd& Window() { return *app_.App().GetMainWindow(); }
    AppUnderTest& App() { return app_; }
    template <class T>
    T* Find(const char* name)
    {
        return Window().findChild<T*>(QString::fromLatin1(name));
    }

private:
    AppUnderTest app_;
    std::shared_ptr<CZVNApplicationCfg> application_;
};

/** Keeps a picture of `widget` as `<build>/artefacts/dialogs/<name>.png`. */
void KeepScreenshot(QWidget& widget, const std::string& name);

} // namespace soloracktest
