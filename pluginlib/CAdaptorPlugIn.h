#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "RenderBridge.h"

class CProcess;

/** Bridges one process to the host's plug-in model: numbered ports, a worker
 *  with the render routine and the instance name, and the custom data block
 *  that the render routine reads. Made by the effect process for every
 *  instance and published to the host's object tracker.
 *
 *  Threads: [main thread]; the render routines run on the host's
 *  [audio thread] and read only the custom data block. */
class CAdaptorPlugIn {
public:
    /** Builds the model for a process. `inputConnections` and
     *  `outputConnections` are the process's connection arrays of `capacity`
     *  entries; a null routine selects the library's own. Throws the code
     *  -9006 (as an int32_t) when a port cannot be made. */
    CAdaptorPlugIn(const intptr_t idRecord[5], CProcess* process, intptr_t* inputConnections,
                   intptr_t* outputConnections, int32_t capacity, PlugInRenderRoutine routine);
    ~CAdaptorPlugIn();
    CAdaptorPlugIn(const CAdaptorPlugIn&) = delete;
    CAdaptorPlugIn& operator=(const CAdaptorPlugIn&) = delete;

    /** Publishes ports, worker and custom data to the host's tracker. */
    void PublishState();

    PlugInRenderRoutine GetRenderRoutine() const { return routine; }
    const intptr_t* GetCustomData() const { return customData; }
    int32_t GetInputCount() const { return int32_t(inputPorts.size()); }
    int32_t GetOutputCount() const { return int32_t(outputPorts.size()); }
    /** Port numbers (1-based; the side-chain input carries its own number). */
    const std::vector<int32_t>& GetInputPorts() const { return inputPorts; }
    const std::vector<int32_t>& GetOutputPorts() const { return outputPorts; }
    const char* GetInstanceName() const { return name; }
    void GetID(intptr_t out[5]) const;

    /** The library's render routines. [audio thread] */
    static intptr_t StandardRender(intptr_t* instanceRecord, intptr_t* renderInfo);
    static intptr_t TolerantRender(intptr_t* instanceRecord, intptr_t* renderInfo);

private:
    intptr_t id[5] = {};
    PlugInRenderRoutine routine = nullptr;
    char name[65] = {};
    std::vector<int32_t> inputPorts;
    std::vector<int32_t> outputPorts;
    intptr_t customData[kCustomDataWords] = {};
    // The host's copy of the block, attached during publishing.
    intptr_t* sharedCustomData = nullptr;
};

/** The host's object tracker, asked for once through the host callback;
 *  null when the host has none. */
HostObjectTracker* GetHostObjectTracker();
/** Forgets the tracker (the library is closed). */
void ResetHostObjectTracker();
