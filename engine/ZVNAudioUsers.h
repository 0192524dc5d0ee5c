#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

/** Counts the calls inside a hosted plug-in that did not come from the main
 *  thread (audio blocks, parameter records), so that the main thread can
 *  close its own gate and then wait until none is left before it changes
 *  or releases what those calls use.
 *
 *  Threads: a Scope is taken on any thread and never waits; WaitUntilIdle
 *  runs on the main thread after the caller's gate is closed, and returns
 *  at most one block later. */
class ZVNAudioUsers {
public:
    /** One call in progress for as long as it lives. */
    class Scope {
    public:
        explicit Scope(ZVNAudioUsers& users) noexcept : users_(users) { users_.count_.fetch_add(1); }
        ~Scope() { users_.count_.fetch_sub(1); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ZVNAudioUsers& users_;
    };

    /** Returns once no Scope is alive. */
    void WaitUntilIdle() const noexcept
    {
        while (count_.load() != 0)
            std::this_thread::yield();
    }

private:
    std::atomic<int32_t> count_{0};
};
