// JACK ends a client's threads with an asynchronous cancel. A cancel that
// lands inside noexcept audio code aborts the program; shielded, it lands
// after the body and ends the thread cleanly.
#include "platform/CancelShield.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<bool> inBody{false};
std::atomic<bool> release{false};
std::atomic<bool> bodyFinished{false};

void Spin()
{
    inBody.store(true);
    while (!release.load())
        ;
}
// Called through a pointer the compiler cannot see through, as a plug-in's
// code is: a cancel landing in it unwinds into the noexcept block below.
void (*volatile spin)() = &Spin;

// Busy audio code: no cancellation point, and noexcept, as a block is.
int Block() noexcept
{
    spin();
    bodyFinished.store(true);
    return 7;
}

void* CallbackThread(void*)
{
    pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
    for (;;)
        kg::platform::CallShieldedFromCancel([] { return Block(); });
}

#if defined(__SANITIZE_ADDRESS__)
#define KG_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KG_UNDER_ASAN 1
#endif
#endif

TEST(CancelShield, AnAsynchronousCancelDuringTheBodyLandsAfterIt)
{
#ifdef KG_UNDER_ASAN
    // AddressSanitizer's runtime reports its own stack bookkeeping when a
    // thread it watches ends by cancellation; the gcc pass runs this test.
    GTEST_SKIP() << "thread cancellation is not supported under AddressSanitizer";
#endif
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, nullptr, &CallbackThread, nullptr), 0);
    while (!inBody.load())
        std::this_thread::yield();
    ASSERT_EQ(pthread_cancel(thread), 0);
    // The cancel waits while the body runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(bodyFinished.load());
    release.store(true);
    // Unshielded, the program aborts here ("terminate called without an
    // active exception"); shielded, the thread ends after its body.
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    EXPECT_TRUE(bodyFinished.load()) << "the body ran to its end before the thread ended";
}

TEST(CancelShield, PassesTheResultAndRestoresTheState)
{
    int before = -1;
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &before);
    EXPECT_EQ(kg::platform::CallShieldedFromCancel([] { return 42; }), 42);
    int after = -1;
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &after);
    EXPECT_EQ(after, PTHREAD_CANCEL_ENABLE);
}

} // namespace
