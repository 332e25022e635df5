// Test programs that make the plug-in's instances end only once the editor pictures' threads have
// finished what those instances left them: the framework counts its objects still alive at exit
// before the threads' owner waits for them, and would report pictures still being decoded or
// stretched as leaked.

#include "editor/SharedPictures.h"

#include <gtest/gtest.h>

namespace
{
    class PictureThreadsIdleAtTheEnd final : public ::testing::Environment
    {
    public:
        void TearDown() override   { SharedPictures::waitUntilIdle(); }
    };

    [[maybe_unused]] auto* const pictureThreads = ::testing::AddGlobalTestEnvironment (new PictureThreadsIdleAtTheEnd);
}
