#pragma once
#include "CZVNModule.h"

#include <functional>
#include <memory>
#include <string>

/** The user-interface side's main module when there is no window
 *  ("<dict></dict>" on "GUI Connection"): it holds the user interface's copy
 *  of the application configuration, which the engine publishes at start,
 *  and hands the error and information messages a window would show to a
 *  sink. [main thread] */
class CZVNHeadlessWindow : public CZVNModule {
public:
    /** Receives (event id, text): "ErrorMEssage", "InfoMessage" or "ActionMessage". */
    using MessageSink = std::function<void(const std::string& id, const std::string& text)>;

    CZVNHeadlessWindow(std::shared_ptr<CZVNHostController> controller, MessageSink sink);
    ~CZVNHeadlessWindow() override;

    void ShowInfoMessage(const std::string& text) override;
    void ShowErrorMessage(const std::string& text) override;
    void OnActionMessage(const std::string& text) override;

private:
    MessageSink sink_;
};
