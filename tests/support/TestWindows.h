#pragma once

/** The display's windows moved as a host or a window manager moves them, through the X server,
    so that the program that owns a window learns of it as it would from them. Needs a display
    (Xvfb in the test runs).
*/
namespace TestWindows
{
    /** Puts a window's top left at a point of the screen, or of its parent window. False without
        a display.
    */
    bool moveTo (unsigned long window, int x, int y);
}
