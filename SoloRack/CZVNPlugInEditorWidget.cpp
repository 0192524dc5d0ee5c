/*
 * Lends a native child window to the hosted plug-in's editor and carries messages between it and
 * the plug-in's wrapper. Configure and SetConfiguration keep the effect module configuration whose
 * name AttachEditor compares with the last answered effect; OnFxEditorAttached sets attached_, and
 * that flag gates key forwarding, Tab handling and the close message. SendKey turns each Qt key
 * into a virtual key code or a character plus modifier bits and sends it packed as an event value.
 */
#include "CZVNPlugInEditorWidget.h"

#include "CZVNDataEvent.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHostController.h"
#include "CZVNSoloRackMainWnd.h"
#include "ZVNEditorKey.h"
#include "ZVNEventVocabulary.h"
#include "ui_PlugInEditorWidget.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QStatusBar>

#include <cstdint>

// Registers for FxModuleEvent messages on the GUI connection before the form is built.
CZVNPlugInEditorWidget::CZVNPlugInEditorWidget(QWidget* parent, Qt::WindowFlags flags,
                                               std::shared_ptr<CZVNHostController> controller,
                                               const std::string& keyAddress)
    : QWidget(parent, flags), CZVNModule(std::move(controller), keyAddress),
      ui_(std::make_unique<Ui::PlugInEditorWidget>())
{
    AddEventName(zvnevent::kFxModuleEvent);
    RegisterWithController(zvnevent::kGuiConnection);
    ui_->setupUi(this);
    // Takes the keyboard focus so keys typed over the editor reach it.
    setFocusPolicy(Qt::StrongFocus);
}

CZVNPlugInEditorWidget::~CZVNPlugInEditorWidget()
{
    UnregisterFromController();
}

// A configuration that is not an effect module leaves effectCfg_ null, and AttachEditor then
// compares an empty name.
int32_t CZVNPlugInEditorWidget::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = CZVNModule::Configure(configuration);
    effectCfg_ = std::dynamic_pointer_cast<CZVNEffectModuleCfg>(configuration);
    return result;
}

void CZVNPlugInEditorWidget::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    effectCfg_ = std::dynamic_pointer_cast<CZVNEffectModuleCfg>(configuration);
}

// The height rides in the pointer's bits through intptr_t: (800, 600) becomes {800, a pointer
// whose value is 600}, which OnFxEditorAttached casts back.
std::pair<int32_t, void*> CZVNPlugInEditorWidget::PackSize(int32_t width, int32_t height)
{
    return {width, reinterpret_cast<void*>(static_cast<intptr_t>(height))};
}

void CZVNPlugInEditorWidget::AttachEditor()
{
    const std::string effect = effectCfg_ ? effectCfg_->GetName() : std::string();
    // An editor of the same effect that has answered is not asked again; a different effect name
    // sends a new request.
    if (attached_ && effect == attachedEffect_)
        return;
    // Cleared before sending, so keys go to the plug-in only once the new answer has arrived.
    attached_ = false;
    auto request = std::make_shared<CZVNDataEvent<std::pair<int32_t, void*>>>(
        zvnevent::kGuiConnection, GetId(), GetName(), zvnevent::kFxModuleEvent, zvnevent::kFxEditorAttach);
    // Asking for the id makes the widget a native window the plug-in can draw into.
    request->SetValue({0, reinterpret_cast<void*>(static_cast<uintptr_t>(winId()))});
    if (const auto controller = GetController())
        controller->SendMessage(request);
}

void CZVNPlugInEditorWidget::OnFxEditorAttached(const std::pair<int32_t, void*>& values)
{
    attached_ = true;
    attachedEffect_ = effectCfg_ ? effectCfg_->GetName() : std::string();
    setFocus(Qt::OtherFocusReason);
    const int32_t width = values.first;
    const auto height = static_cast<int32_t>(reinterpret_cast<intptr_t>(values.second));
    auto* window = dynamic_cast<CZVNSoloRackMainWnd*>(parentWidget());
    // Without the main window as parent or with a non-positive size the window keeps its size,
    // though the editor still counts as attached.
    if (!window || width <= 0 || height <= 0)
        return;
    // An 800 by 600 editor under a 22-pixel menu bar and a 20-pixel status bar fixes the window at
    // 800 by 642.
    window->setFixedSize(width, height + window->menuBar()->height() + window->statusBar()->height());
}

void CZVNPlugInEditorWidget::CloseEditor()
{
    // The close message goes only to an editor that answered; the widget closes either way.
    if (attached_)
        SendEvent(GetName(), zvnevent::kFxModuleEvent, zvnevent::kFxEditorClose);
    close();
}

namespace {

/** The view's virtual key code of a Qt key without a character of its own, 0 for none. */
int16_t VirtualKeyOf(int qtKey)
{
    static const std::pair<int, int16_t> kKeys[] = {
        {Qt::Key_Backspace, ZVNEditorKey::kBack},    {Qt::Key_Tab, ZVNEditorKey::kTab},
        {Qt::Key_Backtab, ZVNEditorKey::kTab},       {Qt::Key_Return, ZVNEditorKey::kReturn},
        {Qt::Key_Escape, ZVNEditorKey::kEscape},     {Qt::Key_Space, ZVNEditorKey::kSpace},
        {Qt::Key_End, ZVNEditorKey::kEnd},           {Qt::Key_Home, ZVNEditorKey::kHome},
        {Qt::Key_Left, ZVNEditorKey::kLeft},         {Qt::Key_Up, ZVNEditorKey::kUp},
        {Qt::Key_Right, ZVNEditorKey::kRight},       {Qt::Key_Down, ZVNEditorKey::kDown},
        {Qt::Key_PageUp, ZVNEditorKey::kPageUp},     {Qt::Key_PageDown, ZVNEditorKey::kPageDown},
        {Qt::Key_Enter, ZVNEditorKey::kEnter},       {Qt::Key_Insert, ZVNEditorKey::kInsert},
        {Qt::Key_Delete, ZVNEditorKey::kDelete},
    };
    // A linear search of the table; keys outside it and outside F1 to F12 answer 0.
    for (const auto& [key, code] : kKeys)
        if (key == qtKey)
            return code;
    // F1 to F12 are consecutive in Qt, so F5 maps to kF1 plus 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return int16_t(ZVNEditorKey::kF1 + (qtKey - Qt::Key_F1));
    return 0;
}

} // namespace

bool CZVNPlugInEditorWidget::SendKey(QKeyEvent* event, bool pressed)
{
    if (!attached_)
        return false;
    ZVNEditorKey key;
    key.pressed = pressed;
    key.virtualKey = VirtualKeyOf(event->key());
    const QString text = event->text();
    // Control characters (Return, Tab, Ctrl+letter) travel as key codes only.
    if (key.virtualKey == 0 && text.size() == 1 && text.at(0).isPrint())
        key.character = char16_t(text.at(0).unicode());
    // With Control a letter's text is a control character: the view takes the letter.
    const int qtKey = event->key();
    // Ctrl+A reports the text 0x01, which fails the printable test, and the key 0x41; without
    // Shift this sends 'a', with Shift 'A'.
    if (key.virtualKey == 0 && key.character == 0 && qtKey > 0x20 && qtKey < 0x7f)
        key.character = char16_t((event->modifiers() & Qt::ShiftModifier) ? qtKey : QChar(qtKey).toLower().unicode());
    if (key.virtualKey == 0 && key.character == 0)
        return false; // a lone modifier or a key the view has no code for
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier)
        key.modifiers |= ZVNEditorKey::kShift;
    if (modifiers & Qt::AltModifier)
        key.modifiers |= ZVNEditorKey::kAlternate;
    // Off the Mac the view's "command" key is Control, and its "control" key the Meta key.
    if (modifiers & Qt::ControlModifier)
        key.modifiers |= ZVNEditorKey::kCommand;
    if (modifiers & Qt::MetaModifier)
        key.modifiers |= ZVNEditorKey::kControl;
    // The event carries the packed key as its pair value and is sent only while the controller is
    // still there.
    auto message = std::make_shared<CZVNDataEvent<std::pair<int32_t, void*>>>(
        zvnevent::kGuiConnection, GetId(), GetName(), zvnevent::kFxModuleEvent, zvnevent::kFxEditorKey);
    message->SetValue(key.Pack());
    if (const auto controller = GetController())
        controller->SendMessage(message);
    return true;
}

void CZVNPlugInEditorWidget::keyPressEvent(QKeyEvent* event)
{
    // Keys that were not sent go to the base class so the parent widgets can still handle them.
    if (SendKey(event, true))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void CZVNPlugInEditorWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (SendKey(event, false))
        event->accept();
    else
        QWidget::keyReleaseEvent(event);
}

// Returning false keeps Qt from moving the focus, so Tab and Backtab arrive in keyPressEvent and
// are sent as kTab.
bool CZVNPlugInEditorWidget::focusNextPrevChild(bool next)
{
    // Tab belongs to the editor once it is open.
    return attached_ ? false : QWidget::focusNextPrevChild(next);
}
