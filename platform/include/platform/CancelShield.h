#pragma once
// JACK runs a client's callbacks on threads it ends with an asynchronous
// pthread_cancel when the client is deactivated or closed. glibc cancels by
// unwinding the thread's stack: if the cancel lands inside a noexcept
// function (most of our audio code) or a catch (...) that does not rethrow,
// the program aborts ("terminate called without an active exception"), and
// a cancel in the middle of a block can leave a lock held. So every JACK
// callback runs its body with cancellation held off, and lets a cancel that
// arrived meanwhile land when the body has returned.
#include <pthread.h>

#include <type_traits>

namespace kg::platform {

/** Calls `body` with the calling thread's cancellation disabled and returns
 *  its result. A cancel requested during the call is acted on as the state
 *  is restored, here, outside `body`; so this function is deliberately not
 *  noexcept, and neither may be any function that calls it. */
template <class Body>
auto CallShieldedFromCancel(Body&& body) -> decltype(body())
{
    int previous = PTHREAD_CANCEL_ENABLE;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous);
    if constexpr (std::is_void_v<decltype(body())>) {
        body();
        pthread_setcancelstate(previous, nullptr);
    } else {
        auto result = body();
        pthread_setcancelstate(previous, nullptr);
        return result;
    }
}

} // namespace kg::platform
