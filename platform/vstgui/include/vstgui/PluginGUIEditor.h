#pragma once
#include <cstdint>

#include "vstgui/CButtonState.h"

class CFrame;

/** The editor's rectangle in 16-bit numbers: top, left, bottom, right. */
struct ERect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

/** The base of a plug-in editor: owns the frame between `open` and `close`
 *  and passes the frame's idle on. [main thread] */
class PluginGUIEditor {
public:
    explicit PluginGUIEditor(void* effect);
    virtual ~PluginGUIEditor();
    PluginGUIEditor(const PluginGUIEditor&) = delete;
    PluginGUIEditor& operator=(const PluginGUIEditor&) = delete;

    /** Called during long operations of the frame; nothing here. */
    virtual void doIdleStuff() { }
    /** Runs `doIdleStuff` once; the editor's own `idle` does nothing while
     *  it runs, so the frame is not redrawn from inside its own loop. A
     *  nested call does nothing. */
    void runIdleStuff();
    virtual int32_t getKnobMode() const;
    /** A user's gesture on the control of an index begins / ends. */
    virtual void beginEdit(int32_t /*index*/) { }
    virtual void endEdit(int32_t /*index*/) { }
    /** Shows a value of a parameter (index, normalised value). */
    virtual void setParameter(int32_t /*index*/, float /*value*/) { }
    virtual bool getRect(ERect** rect);
    virtual bool open(void* systemWindow);
    virtual void close();
    /** Redraws what is dirty. */
    virtual void idle();
    /** Redraws an area (null: everything). */
    virtual void draw(ERect* rect);
    /** The knob drag mode of every knob (linear unless set). */
    static void setKnobMode(int32_t mode);

    CFrame* getFrame() const { return frame; }
    void* getEffect() const { return effect; }
    void* getSystemWindow() const { return systemWindow; }

protected:
    CFrame* frame = nullptr;
    ERect rect;
    void* effect = nullptr;
    void* systemWindow = nullptr;
    uint32_t lastTicks = 0;
    bool inIdleStuff = false;
};
