#pragma once
#include <cstdint>
#include <string>

class IEffectProcess;

/**
 * What the effect process asks of its custom user interface (the editor
 * window). The process owns at most one and skips every call while it has
 * none. [main thread] for everything.
 */
class IEffectCustomUI {
public:
    explicit IEffectCustomUI(IEffectProcess* owner) : owner_(owner) { }
    virtual ~IEffectCustomUI() = default;
    IEffectCustomUI(const IEffectCustomUI&) = delete;
    IEffectCustomUI& operator=(const IEffectCustomUI&) = delete;

    /** Puts the editor into a child window of the host's window `parent`
     *  (an X11 window id), whose plug-in view has the vertical origin
     *  `originVertical`. False for no parent; throws the library error
     *  -7401 when the child window cannot be made. */
    virtual bool AttachWindow(unsigned long parent, int16_t originVertical) = 0;
    /** Closes the editor and destroys the child window; false when there
     *  is none. */
    virtual bool DetachWindow() = 0;
    /** Shows a 32-bit control value of control `index`. */
    virtual int32_t PassControlValue(int32_t index, int32_t value) = 0;
    /** Periodic work of the editor. */
    virtual void Idle() = 0;
    /** Redraws an area of the editor. */
    virtual void RedrawRect(int16_t left, int16_t top, int16_t right, int16_t bottom) = 0;
    /** The editor's rectangle (an empty one without an editor). */
    virtual void GetEditorRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) = 0;
    /** Stops / restarts the text display's updates. */
    virtual void SuspendDisplay() = 0;
    virtual void ResumeDisplay() = 0;
    /** Shows control `index` at normalised value `value` now. */
    virtual void ShowParameterValue(int32_t index, float value) = 0;
    /** Shows control `index` at the editor's next idle. */
    virtual void QueueParameterChange(int32_t index, float value) = 0;
    /** Tells the user that speaker or microphone response files are missing. */
    virtual void ReportSpeakerFilesMissing() = 0;
    /** A host point query (two words); writes the answer. */
    virtual void QueryControlFlag(int32_t first, int32_t second, int32_t* answer) = 0;
    /** Sets the editor's controls from the DSP. */
    virtual void RefreshControls() = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual std::string GetName() const = 0;

    /** The process that owns this interface. */
    IEffectProcess* GetOwner() const noexcept { return owner_; }

private:
    IEffectProcess* owner_;
};
