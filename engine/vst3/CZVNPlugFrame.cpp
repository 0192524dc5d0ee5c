/*
 * Serves an editor view as its frame and run loop, driving the editor's timers and file-descriptor
 * handlers from the main thread's ThreadTimers. Each registered timer gets its own ThreadTimers
 * id, kept both in the frame and in a process-wide map that the static callback searches. All of a
 * frame's descriptors share one poll timer, which exists only while at least one descriptor is
 * registered and is found through a second process-wide map. UnregisterAll, also run by the
 * destructor, erases these entries, so a later due call finds nothing and does nothing.
 */
#include "CZVNPlugFrame.h"

#include <poll.h>

#include <algorithm>

#include "vst/ThreadTimers.h"

using kg::vst::ThreadTimers;

namespace {

/** Which frame a timer id belongs to: ThreadTimers calls back with the id only. */
std::map<uintptr_t, CZVNPlugFrame*>& TimerOwners()
{
    static std::map<uintptr_t, CZVNPlugFrame*> owners;
    return owners;
}

std::map<uintptr_t, vst3::ITimerHandler*>& TimerHandlers()
{
    static std::map<uintptr_t, vst3::ITimerHandler*> handlers;
    return handlers;
}

void OnHandlerTimer(uintptr_t id)
{
    // An id no longer in the map, because its timer was unregistered, is skipped.
    const auto it = TimerHandlers().find(id);
    if (it != TimerHandlers().end())
        it->second->onTimer();
}

void OnPollTimer(uintptr_t id)
{
    const auto it = TimerOwners().find(id);
    if (it != TimerOwners().end())
        it->second->PollDescriptors();
}

} // namespace

CZVNPlugFrame::CZVNPlugFrame() = default;

CZVNPlugFrame::~CZVNPlugFrame()
{
    UnregisterAll();
}

vst3::tresult CZVNPlugFrame::queryInterface(const vst3::TUID iid, void** obj)
{
    if (obj == nullptr)
        return vst3::kInvalidArgument;
    // The reference is taken for the caller, who releases it; both interfaces are the one object,
    // so either cast shares the one count.
    if (vst3::kFUnknownIid.Matches(iid) || vst3::kIPlugFrameIid.Matches(iid)) {
        addRef();
        *obj = static_cast<vst3::IPlugFrame*>(this);
        return vst3::kResultOk;
    }
    if (vst3::kIRunLoopIid.Matches(iid)) {
        addRef();
        *obj = static_cast<vst3::IRunLoop*>(this);
        return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
}

uint32_t CZVNPlugFrame::addRef()
{
    // Relaxed ordering is enough for counting up; the count starts at 1 for the creator.
    return references_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t CZVNPlugFrame::release()
{
    // acq_rel makes every earlier use by other threads visible before the last release deletes the
    // object; the destructor is private, so release is the only way to destroy it.
    const uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

vst3::tresult CZVNPlugFrame::resizeView(vst3::IPlugView*, vst3::ViewRect*)
{
    return vst3::kResultFalse;
}

vst3::tresult CZVNPlugFrame::registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd)
{
    if (handler == nullptr || fd < 0)
        return vst3::kInvalidArgument;
    // Duplicates are kept: a handler registered for two descriptors has two entries, and each is
    // polled.
    fds_.emplace_back(handler, fd);
    UpdatePollTimer();
    return vst3::kResultOk;
}

vst3::tresult CZVNPlugFrame::unregisterEventHandler(vst3::IEventHandler* handler)
{
    const auto before = fds_.size();
    fds_.erase(
        std::remove_if(fds_.begin(), fds_.end(), [handler](const auto& entry) { return entry.first == handler; }),
        fds_.end());
    UpdatePollTimer();
    // Every entry of the handler is removed, so the answer is kResultFalse only when it had none.
    return fds_.size() != before ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult CZVNPlugFrame::registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds)
{
    if (handler == nullptr)
        return vst3::kInvalidArgument;
    // Example: 0 ms becomes 1, 120000 becomes 60000, and any negative interval becomes 1.
    const uint32_t interval = uint32_t(std::clamp<vst3::TimerInterval>(milliseconds, 1, 60000));
    const uintptr_t id = ThreadTimers::SetTimer(interval, &OnHandlerTimer);
    if (id == 0)
        return vst3::kResultFalse;
    // The frame keeps the id as well, so unregisterTimer and UnregisterAll find this frame's ids
    // without scanning other frames' timers.
    timers_[id] = handler;
    TimerHandlers()[id] = handler;
    return vst3::kResultOk;
}

vst3::tresult CZVNPlugFrame::unregisterTimer(vst3::ITimerHandler* handler)
{
    bool found = false;
    // Every timer of the handler is killed, not just the first, since one handler may register
    // several intervals.
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->second == handler) {
            ThreadTimers::KillTimer(it->first);
            TimerHandlers().erase(it->first);
            it = timers_.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found ? vst3::kResultOk : vst3::kResultFalse;
}

void CZVNPlugFrame::UnregisterAll()
{
    for (const auto& [id, handler] : timers_) {
        ThreadTimers::KillTimer(id);
        TimerHandlers().erase(id);
    }
    timers_.clear();
    fds_.clear();
    UpdatePollTimer();
}

void CZVNPlugFrame::UpdatePollTimer()
{
    if (fds_.empty() && pollTimer_ != 0) {
        ThreadTimers::KillTimer(pollTimer_);
        TimerOwners().erase(pollTimer_);
        pollTimer_ = 0;
    } else if (!fds_.empty() && pollTimer_ == 0) {
        // When SetTimer gives 0, the frame is not listed, and the next register or unregister
        // tries again.
        pollTimer_ = ThreadTimers::SetTimer(kPollIntervalMs, &OnPollTimer);
        if (pollTimer_ != 0)
            TimerOwners()[pollTimer_] = this;
    }
}

void CZVNPlugFrame::PollDescriptors()
{
    if (fds_.empty())
        return;
    std::vector<pollfd> polled;
    polled.reserve(fds_.size());
    for (const auto& [handler, fd] : fds_)
        polled.push_back({fd, POLLIN, 0});
    // A timeout of 0 keeps the main thread from waiting; 0 (none ready) or -1 (error) ends the
    // pass.
    if (poll(polled.data(), polled.size(), 0) <= 0)
        return;
    // A handler may unregister itself or others: call from a copy, and only
    // handlers still registered.
    const auto registered = fds_;
    // polled and registered are both built from fds_ in the same order with no change in between,
    // so index i names the same entry in both.
    for (size_t i = 0; i < polled.size() && i < registered.size(); ++i) {
        // Hang-up and error count as ready, so a handler also learns that its descriptor closed.
        if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        // Plain copies: clang 14 cannot capture structured bindings.
        const auto handler = registered[i].first;
        const auto fd = registered[i].second;
        // Checking the live list skips a handler that an earlier callback in this pass
        // unregistered.
        const bool still =
            std::any_of(fds_.begin(), fds_.end(), [&](const auto& e) { return e.first == handler && e.second == fd; });
        if (still)
            handler->onFDIsSet(fd);
    }
}
