#include "support/TestWindows.h"

// After every C++ header: Xlib defines macros such as None.
#include "support/XTestConnection.h"

bool TestWindows::moveTo (unsigned long window, int x, int y)
{
    auto* d = TestSupport::xTestConnection();

    if (d == nullptr)
        return false;

    XMoveWindow (d, (Window) window, x, y);
    XSync (d, False);
    return true;
}
