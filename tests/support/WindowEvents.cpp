#include "support/WindowEvents.h"

#include "support/MessageLoop.h"

// The framework's own connection to the display, and its call for the events that arrive there.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

// After every C++ header: Xlib defines macros such as None.
#include "support/XTestConnection.h"

void TestSupport::takeWindowEvents()
{
    // The server writes what it has for every client before it takes another request: after two
    // round trips, what the test's input caused is in the framework's connection.
    if (auto* ours = xTestConnection())
    {
        XSync (ours, False);
        XSync (ours, False);
    }

    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windowSystem->getDisplay())
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));

    runPendingMessages();
}
