/*
 * Holds the active queues, each carrying one reference owned by the list, plus a pool of spare
 * queues. addParameterData returns the existing queue for an id, or else takes one from the pool
 * or allocates a new one. Clear returns queues held by the list alone to the pool and releases the
 * rest. Every list method holds the mutex for its whole body.
 */
#include "CZVNVST3ParameterChanges.h"

// Active and spare queues each carry exactly the list's reference, so each is released once here.
CZVNVST3ParameterChanges::~CZVNVST3ParameterChanges()
{
    for (auto* queue : queues_)
        queue->release();
    for (auto* queue : spare_)
        queue->release();
}

int32_t CZVNVST3ParameterChanges::getParameterCount()
{
    std::lock_guard<std::mutex> hold(lock_);
    return int32_t(queues_.size());
}

vst3::IParamValueQueue* CZVNVST3ParameterChanges::getParameterData(int32_t index)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (index < 0 || size_t(index) >= queues_.size())
        return nullptr;
    return queues_[size_t(index)];
}

vst3::IParamValueQueue* CZVNVST3ParameterChanges::addParameterData(const vst3::ParamID& id, int32_t& index)
{
    std::lock_guard<std::mutex> hold(lock_);
    // Lookup is linear, so adding an id a second time returns the first queue and its index.
    for (size_t i = 0; i < queues_.size(); ++i) {
        if (queues_[i]->getParameterId() == id) {
            index = int32_t(i);
            return queues_[i];
        }
    }
    CZVNVST3ParamValueQueue* queue = nullptr;
    try {
        // The vector grows before a queue is taken, so push_back below cannot throw after a spare
        // was popped or a queue allocated; growth goes to twice the size plus eight, for example 0
        // to 8 to 24.
        if (queues_.size() == queues_.capacity())
            queues_.reserve(queues_.size() * 2 + 8);
        if (!spare_.empty()) {
            queue = spare_.back();
            spare_.pop_back();
            queue->Reset(id);
        } else {
            queue = new CZVNVST3ParamValueQueue(id, pointRoom_);
        }
    } catch (...) {
        // On any failure nothing has been added to the list, and null tells the plug-in the add
        // failed.
        return nullptr;
    }
    queues_.push_back(queue);
    index = int32_t(queues_.size() - 1);
    return queue;
}

void CZVNVST3ParameterChanges::Clear()
{
    std::lock_guard<std::mutex> hold(lock_);
    // The pool never grows here: once its reserved capacity is full, further sole-held queues are
    // released, so Clear itself does not allocate.
    for (auto* queue : queues_) {
        // Only a queue that the list alone holds may be reused; one the
        // plug-in kept a reference to stays valid for it until it lets go.
        if (queue->ReferenceCount() == 1 && spare_.size() < spare_.capacity())
            spare_.push_back(queue);
        else
            queue->release();
    }
    queues_.clear();
}

void CZVNVST3ParameterChanges::Reserve(size_t queues, size_t points)
{
    std::lock_guard<std::mutex> hold(lock_);
    // Only queues made after this use the new point room; active queues keep the room they had.
    pointRoom_ = points;
    queues_.reserve(queues);
    spare_.reserve(queues);
    // Spares are topped up to `queues`, so a later call with the same or a smaller count allocates
    // nothing and frees nothing.
    while (spare_.size() < queues)
        spare_.push_back(new CZVNVST3ParamValueQueue(0, points));
}
