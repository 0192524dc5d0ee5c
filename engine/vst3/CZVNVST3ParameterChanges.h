#pragma once
#include <mutex>
#include <vector>

#include "CZVNVST3ParamValueQueue.h"
#include "ZVNVst3Object.h"

/** A list of per-parameter queues (IParameterChanges), at most one queue per
 *  parameter id. The list holds one reference to each queue; Clear drops
 *  them. A queue that nobody else holds goes back to the list's spare pool,
 *  so once Reserve has made room, a block's adds and clears allocate
 *  nothing; a queue the plug-in still holds is only released, never reused
 *  or freed under it.
 *
 *  Threads: every list operation holds the list's own lock for its
 *  duration (short, never across a call into the plug-in); queue operations
 *  take none. */
class CZVNVST3ParameterChanges : public ZVNVst3Object<vst3::IParameterChanges, vst3::kIParameterChangesIid> {
public:
    CZVNVST3ParameterChanges() = default;

    int32_t getParameterCount() override;
    vst3::IParamValueQueue* getParameterData(int32_t index) override;
    vst3::IParamValueQueue* addParameterData(const vst3::ParamID& id, int32_t& index) override;

    /** Drops every queue. */
    void Clear();
    /** Makes room for `queues` queues of `points` points each. [not the audio thread] */
    void Reserve(size_t queues, size_t points);

protected:
    ~CZVNVST3ParameterChanges() override;

private:
    std::mutex lock_;
    std::vector<CZVNVST3ParamValueQueue*> queues_;
    std::vector<CZVNVST3ParamValueQueue*> spare_;
    size_t pointRoom_ = 8;
};
