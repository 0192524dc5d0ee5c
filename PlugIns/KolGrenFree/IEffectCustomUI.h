#pragma once
#include <cstdint>

class IEffectProcess;

/**
 * What the effect process asks of its custom user interface (the editor
 * window). The process owns at most one and skips every call while it has
 * none. [main thread]
 */
class IEffectCustomUI {
public:
    explicit IEffectCustomUI(IEffectProcess* owner) : owner_(owner) {}
    virtual ~IEffectCustomUI() = default;
    IEffectCustomUI(const IEffectCustomUI&) = delete;
    IEffectCustomUI& operator=(const IEffectCustomUI&) = delete;

    /** Periodic work of the editor. */
    virtual void Idle() = 0;
    /** Shows control `index` at normalised value `value`. */
    virtual void SetParameter(int32_t index, float value) = 0;
    /** Marks (or clears) the editor for a full refresh. */
    virtual void SetRefreshFlag(bool on) = 0;
    /** Hands the editor a host point query (two 16-bit halves); it may write
     *  `answer`. */
    virtual void QueryAtPoint(int16_t vertical, int16_t horizontal, int32_t* answer) = 0;
    /** Opens the editor's window inside the host window. */
    virtual void OpenWindow(void* hostWindow) = 0;
    /** Closes the editor's window. */
    virtual void CloseWindow() = 0;
    /** Tells the user that speaker or microphone response files are missing. */
    virtual void ShowSpeakerFilesMissing() = 0;

    /** The process that owns this interface. */
    IEffectProcess* GetOwner() const noexcept { return owner_; }

private:
    IEffectProcess* owner_;
};
