#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "vst/Vst3Abi.h"

/** The frame an editor view lives in (IPlugFrame) and, on Linux, the run
 *  loop it asks the frame for (IRunLoop): the editor's file-descriptor and
 *  timer handlers are called on the main thread by the main thread's timer
 *  loop (kg::vst::ThreadTimers::RunDue), descriptors being polled every
 *  kPollIntervalMs. The host never resizes the editor at the plug-in's
 *  request (resizeView answers kResultFalse).
 *
 *  Threads: [main thread] for everything but addRef and release. */
class CZVNPlugFrame : public vst3::IPlugFrame, public vst3::IRunLoop {
public:
    static constexpr uint32_t kPollIntervalMs = 10;

    CZVNPlugFrame();
    CZVNPlugFrame(const CZVNPlugFrame&) = delete;
    CZVNPlugFrame& operator=(const CZVNPlugFrame&) = delete;

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override;
    uint32_t release() override;

    vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

    vst3::tresult registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd) override;
    vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) override;
    vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds) override;
    vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override;

    /** Stops every timer and forgets every handler (the view is gone). */
    void UnregisterAll();
    /** Handlers registered (tests). */
    size_t TimerCount() const { return timers_.size(); }
    size_t EventHandlerCount() const { return fds_.size(); }
    /** Polls the descriptors once and calls the handlers of ready ones. */
    void PollDescriptors();

private:
    virtual ~CZVNPlugFrame();
    void UpdatePollTimer();

    std::atomic<uint32_t> references_{1};
    std::map<uintptr_t, vst3::ITimerHandler*> timers_;
    std::vector<std::pair<vst3::IEventHandler*, vst3::FileDescriptor>> fds_;
    uintptr_t pollTimer_ = 0;
};
