#include "vstgui/PluginGUIEditor.h"

#include "vstgui/CFrame.h"

namespace {
int32_t knobMode = kLinearMode;
}

PluginGUIEditor::PluginGUIEditor(void* e) : effect(e)
{
}

PluginGUIEditor::~PluginGUIEditor()
{
    if (frame) {
        CFrame* f = frame;
        frame = nullptr;
        f->forget();
    }
}

int32_t PluginGUIEditor::getKnobMode() const
{
    return knobMode;
}

void PluginGUIEditor::setKnobMode(int32_t mode)
{
    knobMode = mode;
}

bool PluginGUIEditor::getRect(ERect** r)
{
    if (r)
        *r = &rect;
    return true;
}

bool PluginGUIEditor::open(void* window)
{
    systemWindow = window;
    return true;
}

void PluginGUIEditor::close()
{
    systemWindow = nullptr;
}

void PluginGUIEditor::runIdleStuff()
{
    if (inIdleStuff)
        return;
    inIdleStuff = true;
    try {
        doIdleStuff();
    } catch (...) {
        inIdleStuff = false;
        throw;
    }
    inIdleStuff = false;
}

void PluginGUIEditor::idle()
{
    if (inIdleStuff)
        return;
    if (frame)
        frame->idle();
}

void PluginGUIEditor::draw(ERect* r)
{
    if (!frame)
        return;
    if (r)
        frame->invalidRect(CRect(r->left, r->top, r->right, r->bottom));
    else
        frame->invalid();
    frame->idle();
}
