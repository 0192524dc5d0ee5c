#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "ObjectTracker.h"
#include "RenderBridge.h"

namespace kgtest {

/** The host's object tracker as the tests need it: attaches its copy of a
 *  custom data block, keeps the worker's render routine and the data object
 *  the worker lists, and counts what is alive by kind. */
struct RecordingHostTracker final : ObjectTracker {
    alignas(8) uint8_t block[sizeof(RenderCustomData)] = {};
    PlugInRenderRoutine routine = nullptr;
    void* customData = nullptr; // the host's copy, once attached
    void* dataObject = nullptr; // the published custom data object
    void* workerData = nullptr; // the object the worker lists
    int published = 0;
    std::map<void*, int32_t> live;
    std::map<void*, int16_t> kinds;

    /** Objects of one kind still registered. */
    int Live(int32_t kind) const
    {
        return int(std::count_if(live.begin(), live.end(), [kind](const auto& e) { return e.second == kind; }));
    }

    int16_t Register(void* object, int16_t kind) override
    {
        live[object] = kind;
        kinds[object] = kind;
        return 0;
    }
    int16_t Unregister(void* object) override
    {
        live.erase(object);
        kinds.erase(object);
        return 0;
    }
    int16_t Publish(void* object, const intptr_t* words, int32_t count) override
    {
        ++published;
        const int16_t kind = kinds.count(object) ? kinds[object] : 0;
        if (kind == kTrackedCustomData && count == 4 && words[0] == 1) {
            *reinterpret_cast<void**>(words[3]) = block;
            customData = block;
            dataObject = object;
        }
        if (kind == kTrackedWorker && count > 5 && words[0] == 1 && words[2] == 4) {
            routine = reinterpret_cast<PlugInRenderRoutine>(words[1]);
            workerData = reinterpret_cast<void*>(words[4]);
        }
        return 0;
    }
    /** Writes the counts of the host's copy. */
    void SetCounts(int32_t mainInputs, int32_t outputs)
    {
        RenderCustomData data = ReadRenderCustomData(block);
        data.mainInputs = mainInputs;
        data.outputs = outputs;
        std::memcpy(block, &data, sizeof data);
    }
};

} // namespace kgtest
