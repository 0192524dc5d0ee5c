#pragma once
#include <mutex>

#include "CZVNVST3ParameterChanges.h"
#include "ZVNVst3Object.h"

/** What the plug-in's edit controller calls when its editor moves a control
 *  (IComponentHandler), and where the host queues the values it sets
 *  itself: both end as one point at sample offset 0 per parameter, holding
 *  the last value, until the next block takes them.
 *
 *  Threads: performEdit and QueueEdit from any thread but the audio thread;
 *  TransferEdits on the audio thread. One lock spans a whole edit (queue
 *  found and point added) and a whole transfer, so a point is never added
 *  to a queue while a block copies or clears it; the transfer only tries
 *  the lock and leaves the edits for the next block when an edit holds it. */
class CZVNVST3ComponentHandler : public ZVNVst3Object<vst3::IComponentHandler, vst3::kIComponentHandlerIid> {
public:
    CZVNVST3ComponentHandler();

    vst3::tresult beginEdit(vst3::ParamID) override { return vst3::kResultOk; }
    vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::tresult endEdit(vst3::ParamID) override { return vst3::kResultOk; }
    vst3::tresult restartComponent(int32_t) override { return vst3::kResultOk; }

    /** Queues a value the host sets; 1 without an edits list, else 0. */
    int32_t QueueEdit(vst3::ParamID id, vst3::ParamValue value);
    /** [audio thread] Moves every queued point into `target` (same offset:
     *  value replaced) and empties the edits. False when an edit held the
     *  lock: nothing moved, nothing lost. */
    bool TransferEdits(CZVNVST3ParameterChanges& target) noexcept;
    /** Makes room so queuing up to `parameters` parameters allocates nothing. */
    void Reserve(size_t parameters);
    /** The list of queued edits (tests). */
    CZVNVST3ParameterChanges* GetEdits() const { return edits_; }

protected:
    ~CZVNVST3ComponentHandler() override;

private:
    std::mutex lock_;
    CZVNVST3ParameterChanges* edits_;
};
