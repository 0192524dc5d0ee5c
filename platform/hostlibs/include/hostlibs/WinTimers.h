#pragma once
// Window-less timers as the editor expects them of the window system: an id
// per running timer, the callback with that id on the host's main thread.
// They run on the host's run loop (HostRunLoop.h); without one, no timer
// starts.
#include <cstdint>

using TIMERPROC = void (*)(void* window, uint32_t message, uintptr_t id, uint32_t time);

/** The timer message number passed to a TIMERPROC. */
inline constexpr uint32_t WM_TIMER = 0x0113;

/** [main thread] Starts a timer of `elapseMs` milliseconds calling `proc`;
 *  `window` must be null (window timers do not exist here). Answers the
 *  timer's id, 0 when it cannot start. */
uintptr_t SetTimer(void* window, uintptr_t eventId, uint32_t elapseMs, TIMERPROC proc);
/** [main thread] Stops a timer; false when the id runs no timer. */
bool KillTimer(void* window, uintptr_t id);
