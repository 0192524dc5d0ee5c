#include "vstgui/XErrorTrap.h"

namespace {

bool failed = false;

int Handler(Display*, XErrorEvent*)
{
    failed = true;
    return 0;
}

} // namespace

XErrorTrap::XErrorTrap(Display* d) : display(d)
{
    XSync(display, False);
    failed = false;
    previous = XSetErrorHandler(&Handler);
}

XErrorTrap::~XErrorTrap()
{
    XSync(display, False);
    XSetErrorHandler(previous);
}

bool XErrorTrap::Failed()
{
    XSync(display, False);
    return failed;
}
