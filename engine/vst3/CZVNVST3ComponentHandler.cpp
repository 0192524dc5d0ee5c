/*
 * Collects parameter edits from the editor (performEdit) and from the host (QueueEdit) in one
 * owned CZVNVST3ParameterChanges guarded by a mutex. TransferEdits hands them to the audio thread
 * by copying them into the block's list and emptying its own.
 */
#include "CZVNVST3ComponentHandler.h"

CZVNVST3ComponentHandler::CZVNVST3ComponentHandler() : edits_(new CZVNVST3ParameterChanges)
{
}

CZVNVST3ComponentHandler::~CZVNVST3ComponentHandler()
{
    // edits_ was created here, and it is given up through a reference release rather than delete.
    ZVNVst3Release(edits_);
}

vst3::tresult CZVNVST3ComponentHandler::performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized)
{
    // The queuing result is dropped, so the plug-in always hears kResultOk.
    QueueEdit(id, valueNormalized);
    return vst3::kResultOk;
}

int32_t CZVNVST3ComponentHandler::QueueEdit(vst3::ParamID id, vst3::ParamValue value)
{
    if (edits_ == nullptr)
        return 1;
    std::lock_guard<std::mutex> hold(lock_);
    int32_t index = 0;
    // Finds or adds this parameter's queue under the lock, so a transfer never sees a half-added
    // queue.
    vst3::IParamValueQueue* queue = edits_->addParameterData(id, index);
    if (queue == nullptr)
        return 1;
    int32_t point = 0;
    queue->addPoint(0, value, point);
    return 0;
}

bool CZVNVST3ComponentHandler::TransferEdits(CZVNVST3ParameterChanges& target) noexcept
{
    if (edits_ == nullptr)
        return true;
    // try_to_lock keeps the audio thread from waiting on an edit; when the lock is busy it returns
    // false and the edits wait for the next block.
    std::unique_lock<std::mutex> hold(lock_, std::try_to_lock);
    if (!hold.owns_lock())
        return false;
    for (int32_t q = 0; q < edits_->getParameterCount(); ++q) {
        vst3::IParamValueQueue* source = edits_->getParameterData(q);
        if (source == nullptr)
            continue;
        int32_t index = 0;
        vst3::IParamValueQueue* into = target.addParameterData(source->getParameterId(), index);
        if (into == nullptr)
            continue;
        for (int32_t p = 0; p < source->getPointCount(); ++p) {
            int32_t offset = 0;
            vst3::ParamValue value = 0.0;
            if (source->getPoint(p, offset, value) == vst3::kResultOk)
                into->addPoint(offset, value, index);
        }
    }
    // The list is cleared while the lock is still held, so no edit can slip in between copy and
    // clear and be lost.
    edits_->Clear();
    return true;
}

void CZVNVST3ComponentHandler::Reserve(size_t parameters)
{
    if (edits_ != nullptr)
        edits_->Reserve(parameters, 1);
}
