#pragma once

namespace TestSupport
{
    /** Has the framework take, in order, every event the display's server had sent its windows by
        the time of the call (what the test's pointer and keyboard did, and what followed from it),
        then runs the messages those posted. However busy the machine, the windows have then
        handled what the test did: no wait of a set time that a slow run outlasts.
    */
    void takeWindowEvents();
}
