// The offscreen GL context from the program's start: a rig is measured once a process, from its
// pixels when a context exists, so with one from the start every case measures and poses it as the
// game does, whatever case ran first.
#include <gtest/gtest.h>

#include <string>

#include "testing/OffscreenGL.h"

namespace {

class DialogsOffscreenContext : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    }
};

::testing::Environment* const kDialogsOffscreenContext =
    ::testing::AddGlobalTestEnvironment(new DialogsOffscreenContext);

} // namespace
