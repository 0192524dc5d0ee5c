// The library takes the host's run loop from the host callback, so its
// editor's window and idle timer run on the host's main thread.
#include <gtest/gtest.h>

#include "CProcessGroupInterface.h"
#include "hostlibs/HostRunLoop.h"

namespace {

kg::hostlibs::EventLoop hostLoop;

int16_t HostWithLoop(int16_t request, ComponentRecord*, HostHandle block)
{
    if (request != kg::hostlibs::kHostRunLoopRequest)
        return -1;
    *reinterpret_cast<kg::hostlibs::HostRunLoop**>(block) = &hostLoop;
    return 0;
}

int16_t HostWithoutLoop(int16_t, ComponentRecord*, HostHandle)
{
    return -1;
}

struct Group : CProcessGroupInterface {
    int32_t GetPlugInIds(int32_t, uint32_t*, uint32_t*, uint32_t*) override { return 0; }
};

} // namespace

TEST(HostRunLoopHandOver, TakenFromTheHostCallbackAndForgottenWithIt)
{
    Group group;
    group.SetHostCallback(&HostWithLoop);
    EXPECT_EQ(kg::hostlibs::GetHostRunLoop(), &hostLoop);
    group.SetHostCallback(&HostWithoutLoop);
    EXPECT_EQ(kg::hostlibs::GetHostRunLoop(), nullptr);
    group.SetHostCallback(&HostWithLoop);
    ResetHostCallback();
    EXPECT_EQ(kg::hostlibs::GetHostRunLoop(), nullptr);
}
