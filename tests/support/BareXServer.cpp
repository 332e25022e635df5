// GUI tests open real windows, on a bare X server: the window manager's atoms are made before the
// framework first connects, and kept until the tests end. Cases share a server with the cases run
// on it before them, so each starts with the pointer parked away from its windows, no button or
// key held, and the keyboard focus following the pointer.

#include "support/TestKeyboard.h"
#include "support/TestPointer.h"
#include "support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    class BareXServer final : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            atoms = std::make_unique<WindowManagerAtoms>();
            ASSERT_TRUE (atoms->made()) << "no display: run these tests under tools/run-tests.sh or xvfb-run -a";
        }

        void TearDown() override   { atoms.reset(); }

    private:
        std::unique_ptr<WindowManagerAtoms> atoms;
    };

    class PointerAndKeyboardReset final : public ::testing::EmptyTestEventListener
    {
        void OnTestStart (const ::testing::TestInfo&) override
        {
            TestPointer::park();
            TestKeyboard::reset();
        }
    };

    [[maybe_unused]] auto* const bareXServer = ::testing::AddGlobalTestEnvironment (new BareXServer);

    [[maybe_unused]] const auto pointerAndKeyboardReset = []
    {
        ::testing::UnitTest::GetInstance()->listeners().Append (new PointerAndKeyboardReset);
        return true;
    }();
}
