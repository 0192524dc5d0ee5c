/*
 * Hosts the editor inside an X11 child window of the host's window and relays host calls to the
 * editor. AttachWindow measures the editor, opens a display connection on first use, creates and
 * maps the child under an error trap, and then opens the editor in it. DetachWindow closes the
 * editor before it destroys the child. Every relay checks for an editor first, so a UI without one
 * accepts each call and does nothing.
 */
#include "CZVNEffectCustomUI.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "CDAEError.h"
#include "ControlValueMapping.h"
#include "CZVNKolGrenFreeGUIEditor.h"
#include "vstgui/CFrame.h"
#include "vstgui/XErrorTrap.h"

CZVNEffectCustomUI::CZVNEffectCustomUI(IEffectProcess* owner) : IEffectCustomUI(owner)
{
}

CZVNEffectCustomUI::~CZVNEffectCustomUI()
{
    // The connection is opened lazily by AttachWindow, so it may be absent here. A child that
    // still exists is destroyed before its connection closes.
    if (display != nullptr) {
        if (childWindow != 0)
            XDestroyWindow(display, childWindow);
        XCloseDisplay(display);
    }
}

int32_t CZVNEffectCustomUI::CentredX(int32_t width, int32_t w, int32_t editorLeft)
{
    // Example: a client 800 wide and an editor 600 wide give 100. A client 500 wide gives -50, so
    // the editor hangs off both sides equally.
    return width == w ? editorLeft : (width - w) / 2;
}

void CZVNEffectCustomUI::GetEditorRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom)
{
    // When the editor's getRect answers null, the last stored rectangle is reported unchanged. All
    // four values are narrowed to 16 bits.
    if (editor != nullptr) {
        ERect* r = nullptr;
        editor->getRect(&r);
        if (r != nullptr) {
            rectLeft = r->left;
            rectTop = r->top;
            rectRight = r->right;
            rectBottom = r->bottom;
        }
    } else {
        rectLeft = rectTop = rectRight = rectBottom = 0;
    }
    *left = static_cast<int16_t>(rectLeft);
    *top = static_cast<int16_t>(rectTop);
    *right = static_cast<int16_t>(rectRight);
    *bottom = static_cast<int16_t>(rectBottom);
}

bool CZVNEffectCustomUI::AttachWindow(unsigned long parent, int16_t originVertical)
{
    // Attaching again first tears down the previous child and closes the editor.
    if (childWindow != 0)
        DetachWindow();
    parentWindow = parent;
    if (parent == 0)
        return false;
    int16_t l = 0, t = 0, r = 0, b = 0;
    GetEditorRect(&l, &t, &r, &b);
    // The child is shifted up by the view's vertical origin: an origin of 20 gives y = -20.
    // Without an editor it stays at 0.
    const int32_t y = editor != nullptr ? -originVertical : 0;
    const int32_t h = rectBottom - rectTop;
    const int32_t w = rectRight - rectLeft;

    if (display == nullptr)
        display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        parentWindow = 0;
        throw CDAEError(kWindowError);
    }
    Window child = 0;
    {
        XErrorTrap errors(display);
        XWindowAttributes attributes{};
        const bool known = XGetWindowAttributes(display, parent, &attributes) != 0 && !errors.Failed();
        if (known) {
            // The child's height works out to the editor's own. A parent 600 high and an editor
            // 400 high give a spare of 200 and a child 400 high. Sizes of zero or less become 1
            // pixel.
            verticalSpare = attributes.height - h;
            clientWidth = attributes.width;
            const int32_t x = CentredX(clientWidth, w, rectLeft);
            const int32_t height = attributes.height - verticalSpare;
            child = XCreateSimpleWindow(display, parent, x, y, static_cast<unsigned>(w > 0 ? w : 1),
                                        static_cast<unsigned>(height > 0 ? height : 1), 0, 0, 0);
            XStoreName(display, child, "TemplateCustomUI");
            XMapWindow(display, child);
            childX = x;
            childY = y;
        }
        // Any failure in the trapped block, including an error reported after mapping, removes the
        // child and clears the parent before throwing. The editor is therefore never opened on a
        // failed window.
        if (!known || child == 0 || errors.Failed()) {
            if (child != 0)
                XDestroyWindow(display, child);
            XSync(display, False);
            parentWindow = 0;
            throw CDAEError(kWindowError);
        }
    }
    // The round trip sends every pending request before the editor opens on the child.
    XSync(display, False);
    childWindow = child;
    if (editor != nullptr)
        editor->open(reinterpret_cast<void*>(childWindow));
    return true;
}

bool CZVNEffectCustomUI::DetachWindow()
{
    if (childWindow == 0)
        return false;
    // The editor is closed while its window still exists.
    if (editor != nullptr)
        editor->close();
    bool ok = false;
    if (display != nullptr) {
        XErrorTrap errors(display);
        XDestroyWindow(display, childWindow);
        ok = !errors.Failed();
    }
    // Unlike a window handle, an X11 id is reused: a detached child is
    // forgotten, so a second detach is a no-op.
    childWindow = 0;
    return ok;
}

int32_t CZVNEffectCustomUI::PassControlValue(int32_t index, int32_t value)
{
    if (editor != nullptr)
        editor->setParameter(index, ControlValueToFloat(value));
    return 0;
}

void CZVNEffectCustomUI::Idle()
{
    if (editor != nullptr)
        editor->idle();
}

void CZVNEffectCustomUI::RedrawRect(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    if (editor == nullptr)
        return;
    // The library's rectangle is ordered top, left, bottom, right, which differs from the order of
    // the arguments.
    ERect area{top, left, bottom, right};
    editor->draw(&area);
    // Besides drawing the area, the whole frame is marked dirty and an idle pass runs straight
    // away.
    if (CFrame* frame = editor->getFrame())
        frame->invalid();
    editor->idle();
}

void CZVNEffectCustomUI::SuspendDisplay()
{
    if (editor != nullptr)
        editor->SetDisplayEnabled(false);
}

void CZVNEffectCustomUI::ResumeDisplay()
{
    if (editor != nullptr)
        editor->SetDisplayEnabled(true);
}

void CZVNEffectCustomUI::ShowParameterValue(int32_t index, float value)
{
    if (editor != nullptr)
        editor->setParameter(index, value);
}

void CZVNEffectCustomUI::QueueParameterChange(int32_t index, float value)
{
    if (editor != nullptr)
        editor->SetPendingChange(index, value, true);
}

void CZVNEffectCustomUI::ReportSpeakerFilesMissing()
{
    if (editor != nullptr)
        editor->ShowSpeakerFilesMissing();
}

void CZVNEffectCustomUI::QueryControlFlag(int32_t, int32_t, int32_t* answer)
{
    // The answer is always 0, whatever is asked.
    if (answer != nullptr)
        *answer = 0;
}

void CZVNEffectCustomUI::RefreshControls()
{
    if (editor != nullptr)
        editor->RefreshControls();
}
