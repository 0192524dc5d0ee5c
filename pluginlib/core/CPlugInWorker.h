#pragma once
#include <cstdint>

#include "KeyedObjectList.h"
#include "RenderBridge.h"

class CPlugIn;

/** What one render of a CPlugIn needs: the render routine, the instance
 *  name and the lists of custom data blocks, input and output ports. Joins
 *  its owner's worker list and registers with the object tracker (kind 7)
 *  for its lifetime. [main thread] */
class CPlugInWorker {
public:
    CPlugInWorker(CPlugIn* owner, PlugInRenderRoutine routine, const char* name);
    CPlugInWorker(const CPlugInWorker&) = delete;
    CPlugInWorker& operator=(const CPlugInWorker&) = delete;
    virtual ~CPlugInWorker();

    /** Message [1, routine, 4, custom data list, input list, output list,
     *  fourth list, name pointer, 0]; each list is its count and members. */
    virtual int16_t Publish();

    PlugInRenderRoutine GetRenderRoutine() const noexcept { return routine; }
    void SetRenderRoutine(PlugInRenderRoutine r) noexcept { routine = r; }
    KeyedObjectList& CustomData() noexcept { return customData; }
    KeyedObjectList& Inputs() noexcept { return inputs; }
    KeyedObjectList& Outputs() noexcept { return outputs; }

private:
    KeyedObjectList customData;
    KeyedObjectList inputs;
    KeyedObjectList outputs;
    KeyedObjectList others; // stays empty
    CPlugIn* owner;
    PlugInRenderRoutine routine;
    const char* name;
    int32_t reserved = 0;
};
