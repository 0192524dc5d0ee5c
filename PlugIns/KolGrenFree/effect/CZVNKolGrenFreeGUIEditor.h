#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EditorIdleTimer.h"
#include "PresetMenuManager.h"
#include "vstgui/CControlListener.h"
#include "vstgui/PluginGUIEditor.h"

class CAboutView;
class CSplashScreen;
class CZVNKolGrenFreeCommonGUI;
class CZVNMesaBoogieDualRectFreeDSP;
class CZVNPlugInInterface;
class PresetMenuManager;

/**
 * The plug-in's editor: a 960 x 625 frame on the panel bitmaps with the
 * model's control set. A control the user changes becomes a normalised
 * parameter value handed to the plug-in side (`SetParameter`); a value the
 * host or the DSP shows arrives through `setParameter`, which moves the
 * control and writes the two display lines.
 *
 * The control set lives as long as the editor; the frame lives between
 * `open` and `close`. A 100 ms idle timer drains the queue of pending
 * changes and updates meters and lamps while the editor is open. The first
 * idle of an open editor tells the user when the preset file could not be
 * read (once for the editor's life).
 * [main thread] for everything.
 */
class CZVNKolGrenFreeGUIEditor : public PluginGUIEditor, public CControlListener {
public:
    static constexpr int32_t kWidth = 960;
    static constexpr int32_t kHeight = 625;
    static constexpr char kWelcomeLine1[] = "Welcome to Zelvorn ";
    static constexpr char kWelcomeLine2[] = "kolGren Free";
    static constexpr const char* kNamePrompt = PresetMenuManager::kNamePrompt;
    /** The maker's web site and the application id of its web pages. */
    static constexpr char kWebSite[] = "https://www.zelvorn.com/";
    static constexpr char kApplicationId[] = "kolGren-1F-110-PC";

    /** An editor over the plug-in side and its amplifier model (either may
     *  be null: then the editor has no control set and does not open). */
    CZVNKolGrenFreeGUIEditor(void* effect, CZVNPlugInInterface* plugIn, CZVNMesaBoogieDualRectFreeDSP* dsp);
    ~CZVNKolGrenFreeGUIEditor() override;

    bool getRect(ERect** rect) override;
    bool open(void* systemWindow) override;
    void close() override;
    void idle() override;
    void setParameter(int32_t index, float value) override;
    void valueChanged(CControl* control) override;

    /** Controls 5 to 34 and the microphone controls from the DSP. */
    void RefreshControls();
    /** `on`: queue a change for the next idle; otherwise empty the queue. */
    void SetPendingChange(int32_t index, float value, bool on);
    void ShowSpeakerFilesMissing();
    void ShowAbout();
    void CloseAbout();
    /** The microphone distance in metres shown for a distance value. */
    float MapMicDistance(float p, int32_t index) const;

    void SetDisplayEnabled(bool on) { displayEnabled = on; }
    bool IsDisplayEnabled() const { return displayEnabled; }
    bool IsOpen() const { return isOpen; }
    CZVNKolGrenFreeCommonGUI* GetControlSet() const { return controlSet.get(); }
    const std::string& GetLine1() const { return line1; }
    const std::string& GetLine2() const { return line2; }
    size_t GetPendingCount() const { return pendingIndexes.size(); }
    EditorIdleTimer& GetIdleTimer() { return idleTimer; }
    /** How many editors are alive (they share one bitmap store). */
    static int32_t GetEditorCount();

protected:
    CZVNPlugInInterface* plugIn;
    CZVNMesaBoogieDualRectFreeDSP* dsp;
    std::unique_ptr<CZVNKolGrenFreeCommonGUI> controlSet;

private:
    void ShowLines(const std::string& first, const std::string& second);
    void SetControlValue(int32_t tag, float value);
    void OpenMainMenuEntry(const std::string& entry);

    std::vector<int32_t> pendingIndexes;
    std::vector<float> pendingValues;
    bool pending = false;
    EditorIdleTimer idleTimer;
    bool isOpen = false;
    bool displayEnabled = true;
    bool welcomePending = true;
    bool unreadPresetFileReported = false;
    std::string line1;
    std::string line2;
    CSplashScreen* splash = nullptr;
    CAboutView* about = nullptr;
    // The splash screen reports its closing from inside its own call: it
    // and the about view are released at the next idle, not there.
    CSplashScreen* closedSplash = nullptr;
    CAboutView* closedAbout = nullptr;
    void ReleaseClosedAbout();
    /** Tells the user once that the preset file could not be read. */
    void ReportUnreadPresetFileOnce();
};
