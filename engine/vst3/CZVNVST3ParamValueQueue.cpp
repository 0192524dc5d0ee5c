/*
 * Keeps one parameter's points in a vector: addPoint either overwrites the value at a matching
 * sample offset or appends a new point, and Reset empties the vector while keeping its capacity.
 */
#include "CZVNVST3ParamValueQueue.h"

CZVNVST3ParamValueQueue::CZVNVST3ParamValueQueue(vst3::ParamID id, size_t reservedPoints) : id_(id)
{
    points_.reserve(reservedPoints);
}

vst3::tresult CZVNVST3ParamValueQueue::getPoint(int32_t index, int32_t& sampleOffset, vst3::ParamValue& value)
{
    if (index < 0 || size_t(index) >= points_.size())
        return vst3::kResultFalse;
    sampleOffset = points_[size_t(index)].sampleOffset;
    value = points_[size_t(index)].value;
    return vst3::kResultOk;
}

vst3::tresult CZVNVST3ParamValueQueue::addPoint(int32_t sampleOffset, vst3::ParamValue value, int32_t& index)
{
    // Linear search: a second point at offset 100 replaces the first one's value and returns its
    // index, leaving the count unchanged.
    for (size_t i = 0; i < points_.size(); ++i) {
        if (points_[i].sampleOffset == sampleOffset) {
            points_[i].value = value;
            index = int32_t(i);
            return vst3::kResultOk;
        }
    }
    // Growing past the reserved room can fail; that failure is returned as kOutOfMemory rather
    // than thrown to the plug-in.
    try {
        points_.push_back({value, sampleOffset});
    } catch (...) {
        return vst3::kOutOfMemory;
    }
    index = int32_t(points_.size() - 1);
    return vst3::kResultOk;
}

void CZVNVST3ParamValueQueue::Reset(vst3::ParamID id)
{
    id_ = id;
    points_.clear();
}
