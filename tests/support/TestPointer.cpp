#include "support/TestPointer.h"

// After every C++ header: Xlib defines macros such as None.
#include "support/XTestConnection.h"

#include <X11/extensions/XTest.h>

namespace
{
    Display* display()   { return TestSupport::xTestConnection(); }

    /** Waits until the server has taken the request, so that its events are on their way. */
    bool sent (Display* d, int result)
    {
        XSync (d, False);
        return result != 0;
    }
}

bool TestPointer::moveTo (int screenX, int screenY)
{
    auto* d = display();
    return d != nullptr && sent (d, XTestFakeMotionEvent (d, -1, screenX, screenY, CurrentTime));
}

bool TestPointer::setLeftButton (bool down)
{
    auto* d = display();
    return d != nullptr && sent (d, XTestFakeButtonEvent (d, 1, down ? True : False, CurrentTime));
}

// A wheel notch is a press and release of button 4 (up) or 5 (down).
bool TestPointer::turnWheel (bool up)
{
    auto* d = display();
    const auto button = up ? 4u : 5u;
    return d != nullptr && XTestFakeButtonEvent (d, button, True, CurrentTime) != 0 && sent (d, XTestFakeButtonEvent (d, button, False, CurrentTime));
}

bool TestPointer::park()
{
    auto* d = display();

    if (d == nullptr)
        return false;

    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    XQueryPointer (d, DefaultRootWindow (d), &root, &child, &rootX, &rootY, &x, &y, &buttons);

    for (auto button = 1u; button <= 5u; ++button)
        if ((buttons & (Button1Mask << (button - 1))) != 0)
            XTestFakeButtonEvent (d, button, False, CurrentTime);

    const auto screen = DefaultScreen (d);
    return sent (d, XTestFakeMotionEvent (d, screen, 0, DisplayHeight (d, screen) - 1, CurrentTime));
}
