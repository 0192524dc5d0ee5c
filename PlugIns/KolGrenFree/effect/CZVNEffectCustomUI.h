#pragma once
#include <cstdint>
#include <string>

#include "IEffectCustomUI.h"

class CZVNKolGrenFreeGUIEditor;

/**
 * The custom UI of an effect process: it places one X11 child window
 * ("TemplateCustomUI") in the host's plug-in window, centred horizontally
 * and moved up by the plug-in view's vertical origin, and opens the editor
 * in it. The window has its own display connection; creating it is checked
 * with a synchronous round trip under a scoped error handler (Xlib's
 * default handler would end the host), and a failure throws the library
 * error -7401 with the parent cleared and the editor not opened.
 *
 * This class holds the window and forwards to the editor when there is
 * one; `CZVNEffectCustomUIInit` creates and owns the editor.
 * [main thread] for everything.
 */
class CZVNEffectCustomUI : public IEffectCustomUI {
public:
    /** The library error answered when the child window cannot be made. */
    static constexpr int32_t kWindowError = -7401;

    explicit CZVNEffectCustomUI(IEffectProcess* owner);
    ~CZVNEffectCustomUI() override;

    bool AttachWindow(unsigned long parent, int16_t originVertical) override;
    bool DetachWindow() override;
    int32_t PassControlValue(int32_t index, int32_t value) override;
    void Idle() override;
    void RedrawRect(int16_t left, int16_t top, int16_t right, int16_t bottom) override;
    void GetEditorRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) override;
    void SuspendDisplay() override;
    void ResumeDisplay() override;
    void ShowParameterValue(int32_t index, float value) override;
    void QueueParameterChange(int32_t index, float value) override;
    void ReportSpeakerFilesMissing() override;
    void QueryControlFlag(int32_t first, int32_t second, int32_t* answer) override;
    void RefreshControls() override;
    void SetName(const std::string& text) override { name = text; }
    std::string GetName() const override { return name; }

    /** Where a child of width w goes in a parent client area of width
     *  `clientWidth`: centred (rounded toward zero), or at `editorLeft`
     *  when the widths are equal. */
    static int32_t CentredX(int32_t clientWidth, int32_t w, int32_t editorLeft);

    unsigned long GetParentWindow() const { return parentWindow; }
    unsigned long GetChildWindow() const { return childWindow; }
    int32_t GetChildX() const { return childX; }
    int32_t GetChildY() const { return childY; }
    CZVNKolGrenFreeGUIEditor* GetEditor() const { return editor; }

protected:
    CZVNKolGrenFreeGUIEditor* editor = nullptr;

private:
    unsigned long parentWindow = 0;
    unsigned long childWindow = 0;
    struct _XDisplay* display = nullptr;
    int32_t rectLeft = 0, rectTop = 0, rectRight = 0, rectBottom = 0;
    int32_t verticalSpare = 0;
    int32_t clientWidth = 0;
    int32_t childX = 0;
    int32_t childY = 0;
    std::string name;
};
