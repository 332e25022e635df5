/*
 * Drives the display's keyboard through the X test extension over the connection xTestConnection
 * gives: each key is faked as a press and a release, and XSync makes the server take the requests
 * before the call returns. Characters and named keys go through strike, which maps a key symbol to
 * a key code and holds Shift when only the shifted level gives the symbol. reset, focusWindow and
 * the host window functions decide where keys land: which window has the focus, and a plain
 * top-level window that a plug-in view can be embedded in.
 */
#include "support/TestKeyboard.h"

// After every C++ header: Xlib defines macros such as None.
#include "support/XTestConnection.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
    Display* display()   { return TestSupport::xTestConnection(); }

    bool setKey (Display* d, KeyCode code, bool down)
    {
        // CurrentTime stamps the event with the server's time on arrival.
        return XTestFakeKeyEvent (d, code, down ? True : False, CurrentTime) != 0;
    }

    /** One key stroke; Shift is held when the key gives the symbol only with it. */
    bool strike (Display* d, KeySym symbol)
    {
        const auto code = XKeysymToKeycode (d, symbol);

        // A code of 0 means no key on the map gives this symbol.
        if (code == 0)
            return false;

        // Level 0 of group 0 is the unshifted symbol; when it differs, level 1 must give the
        // symbol, e.g. "A" on the key whose level 0 is "a", or the character cannot be typed.
        const auto shifted = XkbKeycodeToKeysym (d, code, 0, 0) != symbol;
        const auto shift = XKeysymToKeycode (d, XK_Shift_L);

        if (shifted && (shift == 0 || XkbKeycodeToKeysym (d, code, 0, 1) != symbol))
            return false;

        // setKey runs before the && test, so every later event is still sent after a failure and
        // Shift is never left held.
        auto ok = true;

        if (shifted)
            ok = setKey (d, shift, true) && ok;

        ok = setKey (d, code, true) && ok;
        ok = setKey (d, code, false) && ok;

        if (shifted)
            ok = setKey (d, shift, false) && ok;

        XSync (d, False);
        return ok;
    }

    bool strikeOnDisplay (KeySym symbol)
    {
        auto* d = display();
        return d != nullptr && strike (d, symbol);
    }
}

bool TestKeyboard::type (const std::string& text)
{
    auto* d = display();

    if (d == nullptr)
        return false;

    // Stops at the first character it cannot type; the ones before it have already been typed.
    for (const auto c : text)
    {
        // Printable Latin-1 characters are their own key symbols.
        if (c < 0x20 || c > 0x7e || ! strike (d, (KeySym) c))
            return false;
    }

    return true;
}

bool TestKeyboard::pressReturn()   { return strikeOnDisplay (XK_Return); }
bool TestKeyboard::pressEscape()   { return strikeOnDisplay (XK_Escape); }
bool TestKeyboard::pressUp()       { return strikeOnDisplay (XK_Up); }
bool TestKeyboard::pressDown()     { return strikeOnDisplay (XK_Down); }
bool TestKeyboard::pressLeft()     { return strikeOnDisplay (XK_Left); }
bool TestKeyboard::pressRight()    { return strikeOnDisplay (XK_Right); }

bool TestKeyboard::reset()
{
    auto* d = display();

    if (d == nullptr)
        return false;

    // 32 bytes of 8 bits cover key codes 0 to 255; code 50 held sets bit 2 of byte 6.
    char keys[32] {};
    XQueryKeymap (d, keys);

    for (auto code = 0; code < 256; ++code)
        if ((keys[code / 8] & (1 << (code % 8))) != 0)
            setKey (d, (KeyCode) code, false);

    // PointerRoot sends keys to the window under the pointer, as on a fresh server.
    XSetInputFocus (d, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync (d, False);
    return true;
}

bool TestKeyboard::focusWindow (unsigned long window)
{
    auto* d = display();

    if (d == nullptr)
        return false;

    // RevertToParent passes the focus to the window's parent if the window goes away.
    XSetInputFocus (d, (Window) window, RevertToParent, CurrentTime);
    XSync (d, False);
    return true;
}

unsigned long TestKeyboard::createHostWindow (int x, int y, int width, int height)
{
    auto* d = display();

    if (d == nullptr)
        return 0;

    // Placed where asked without a window manager: the position is kept as given.
    XSetWindowAttributes attributes {};
    attributes.override_redirect = False;
    attributes.background_pixel = BlackPixel (d, DefaultScreen (d));
    // StructureNotifyMask is what lets the wait below see the MapNotify event.
    attributes.event_mask = StructureNotifyMask;
    // The parent's depth and visual (a null visual is the server's CopyFromParent).
    const auto window = XCreateWindow (d, DefaultRootWindow (d), x, y, (unsigned int) width, (unsigned int) height, 0,
                                       CopyFromParent, InputOutput, static_cast<Visual*> (nullptr), CWBackPixel | CWEventMask, &attributes);
    XMapWindow (d, window);

    // Until the server has shown it.
    for (XEvent event {}; XWindowEvent (d, window, StructureNotifyMask, &event), event.type != MapNotify;)
        ;

    XSync (d, False);
    return window;
}

void TestKeyboard::destroyHostWindow (unsigned long window)
{
    // 0 is what createHostWindow returns without a display, so it is ignored here.
    if (auto* d = display(); d != nullptr && window != 0)
    {
        XDestroyWindow (d, (Window) window);
        XSync (d, False);
    }
}
