#pragma once
#include <cstdint>

#include "CPlugIn.h"
#include "CPlugInWorker.h"
#include "RenderBridge.h"
#include "S_RTASP_CustomDataAdmin.h"

class CProcess;

/** Bridges one process to the host's plug-in model: a CPlugIn without a
 *  type whose numbered ports, worker (render routine and instance name) and
 *  custom data block are published to the host's object tracker. Made by
 *  the effect process for every instance.
 *
 *  Threads: [main thread]; the render routines run on the host's
 *  [audio thread] and read only the host's copy of the custom data block. */
class CAdaptorPlugIn : public CPlugIn {
public:
    /** Builds the model for a process. `inputConnections` and
     *  `outputConnections` are the process's connection arrays of `capacity`
     *  entries; a null routine selects the library's own. Throws the code
     *  -9006 (as an int32_t) when a port cannot be made. */
    CAdaptorPlugIn(const intptr_t idRecord[5], CProcess* process, intptr_t* inputConnections,
                   intptr_t* outputConnections, int32_t capacity, PlugInRenderRoutine routine);
    /** Deletes the ports, publishes the emptied state. */
    ~CAdaptorPlugIn() override;

    PlugInRenderRoutine GetRenderRoutine() const { return worker.GetRenderRoutine(); }
    CPlugInWorker& GetWorker() noexcept { return worker; }
    S_RTASP_CustomDataAdmin& GetCustomData() noexcept { return customData; }
    const char* GetInstanceName() const { return name; }
    /** Channel counts the custom data block carries. */
    int16_t GetMainInputCount() const noexcept { return mainInputs; }
    int16_t GetOutputChannelCount() const noexcept { return outputs; }

    /** The library's render routines. [audio thread] */
    static intptr_t StandardRender(intptr_t* instanceRecord, intptr_t* renderInfo);
    static intptr_t TolerantRender(intptr_t* instanceRecord, intptr_t* renderInfo);

private:
    int16_t mainInputs = 0;
    int16_t outputs = 0;
    CPlugInWorker worker;
    S_RTASP_CustomDataAdmin customData;
    char name[65] = {};
};
