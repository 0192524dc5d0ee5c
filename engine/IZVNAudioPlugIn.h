#pragma once
#include "CZVNAudioBus.h"
#include "IZVNProcessingUnit.h"
#include "ZVNRoutingMap.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNAudioParameterCfg;
class CZVNVSTModuleListItemCfg;

/** The audio plug-in interface. */
inline const ZVN_FUID IID_IZVNAudioPlugIn{0x2F8C47A1, 0x91D04B3E, 0xA6C35E07, 0x4B12D9F5};

/** One audio processor as the engine sees it: a hosted VST 2 or VST 3
 *  plug-in, or the engine's own cross point. Units are held through
 *  std::shared_ptr<IZVNAudioPlugIn>; the owning chain content casts a unit to
 *  CZVNModule (dynamic_cast) to hand it its effect-module configuration.
 *  Operations a unit has no use for answer 0 or do nothing.
 *
 *  Threads: Process and ProcessWithChannelMap run on the audio thread (or
 *  the offline processor's thread, never both at once); they are noexcept,
 *  allocate nothing, take no lock another thread can hold for long and do
 *  no file I/O. Every other operation runs on the engine's main thread
 *  (SetParameter also from wherever the engine broker delivers parameter
 *  records): a unit that changes state its block operations read hands it
 *  over without a data race (atomics, or a whole new object swapped in and
 *  the old one released on the main thread). */
class IZVNAudioPlugIn : public IZVNProcessingUnit {
public:
    virtual std::string GetVendorName() = 0;
    /** The unit's name; a cross point's is "Crosspoint %d x %d". Does not
     *  change once the unit is open. */
    virtual std::string GetEffectName() = 0;
    /** "VST 2.2", "VST 2.3", "VST 2.4" or "Unknown". */
    virtual std::string GetVSTVersion() = 0;
    /** "VSTi" for instruments, "Fx" otherwise. */
    virtual std::string GetCategory() = 0;
    /** The vendor version, "N/A" when there is none. */
    virtual std::string GetVendorVersion() = 0;
    virtual int32_t GetProgramCount() = 0;
    /** Appends to `list` ("VST List Items") one list item per effect or
     *  class, each a copy of (or, for VST 2, the given) `item` filled under "Vendor", "Effect Name", "VST
     *  Version", "Category" and "Vendor Version". */
    virtual void ListModuleItems(std::shared_ptr<CZVNVSTModuleListItemCfg> item, ZVNObjectVector& list) = 0;
    /** 1 for hosted plug-ins, 0 for the cross point. */
    virtual int32_t IsPlugInUnit() = 0;
    virtual int32_t GetUniqueId() = 0;
    /** Sets one parameter (normalised value). */
    virtual int32_t SetParameter(int32_t index, double value) = 0;
    /** Reads one parameter; leaves `value` untouched for an unknown index.
     *  (Same signature as CZVNModule::GetParameter: one override answers both.) */
    virtual int32_t GetParameter(int32_t index, double& value) = 0;
    /** All parameter values in index order (the vector is emptied first). */
    virtual int32_t GetParameters(std::vector<double>& values) = 0;
    virtual int32_t GetParameterCount() = 0;
    /** Sets parameters 0.. in index order. */
    virtual void SetParameters(const std::vector<double>& values) = 0;
    virtual std::string GetParameterName(int32_t index) = 0;
    /** Fills `info` with the parameter's properties; non-zero for an unknown index. */
    virtual int32_t GetParameterInfo(int32_t index, CZVNAudioParameterCfg& info) = 0;
    /** Writes the unit's state into its effect-module configuration. */
    virtual int32_t SaveState() = 0;
    /** Reads it back from there. */
    virtual int32_t RestoreState() = 0;
    virtual int32_t StoreCurrentProgram() = 0;
    virtual int32_t RestoreCurrentProgram() = 0;
    virtual void SetProgram(int32_t index) = 0;
    virtual int32_t GetProgram(int32_t& index) = 0;
    virtual void SetKnobMode(int32_t mode) = 0;
    virtual int32_t Suspend() = 0;
    virtual int32_t Resume() = 0;
    virtual int32_t EditIdle() = 0;
    /** Loads and opens the unit; a cross point reads its counts from
     *  `effectName` (the plug-in wrappers may ignore it). 0 on success. */
    virtual int32_t Open(const std::string& effectName) = 0;
    /** Closes the plug-in and releases its library. */
    virtual int32_t Terminate() = 0;
    /** [any thread] The delay the unit adds to what passes it, in frames, as
     *  the plug-in last reported it (a VST 2 effect may report it only once
     *  it has processed a block); 0 for units that add none. */
    virtual int32_t GetLatency() { return 0; }
    /** [audio thread] One block of a routing unit, called by input and
     *  group chains for units named "Crosspoint %d x %d": `input` and
     *  `output` are the same work bus; the unit may add into the buses of
     *  `routing`. Plug-in wrappers do nothing here. */
    virtual void ProcessWithChannelMap(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output,
                                       const ZVNRoutingMap& routing) noexcept = 0;
    /** [audio thread] One block, in place when `input` and `output` are the
     *  same bus (as chain contents call it): the block length is the bus's
     *  frames in use; the unit must not resize the bus or replace its
     *  buffers. */
    virtual void Process(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept = 0;
};
