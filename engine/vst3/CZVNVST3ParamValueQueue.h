#pragma once
#include <vector>

#include "ZVNVst3Object.h"

/** The points of one parameter within one block (IParamValueQueue). A point
 *  added at a sample offset that already has one replaces its value; other
 *  points are appended in arrival order, not sorted.
 *
 *  Threads: no lock; whoever hands the queue to another thread orders the
 *  accesses (the lists and the component handler do). */
class CZVNVST3ParamValueQueue : public ZVNVst3Object<vst3::IParamValueQueue, vst3::kIParamValueQueueIid> {
public:
    /** Room for `reservedPoints` points is made up front, so adding that
     *  many allocates nothing. */
    explicit CZVNVST3ParamValueQueue(vst3::ParamID id, size_t reservedPoints = 8);

    vst3::ParamID getParameterId() override { return id_; }
    int32_t getPointCount() override { return int32_t(points_.size()); }
    vst3::tresult getPoint(int32_t index, int32_t& sampleOffset, vst3::ParamValue& value) override;
    vst3::tresult addPoint(int32_t sampleOffset, vst3::ParamValue value, int32_t& index) override;

    /** Empties the points (keeping their room) and takes a new id: how a
     *  list reuses a queue without allocating. */
    void Reset(vst3::ParamID id);

private:
    struct Point {
        vst3::ParamValue value;
        int32_t sampleOffset;
    };
    vst3::ParamID id_;
    std::vector<Point> points_;
};
