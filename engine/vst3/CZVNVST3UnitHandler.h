#pragma once
#include "ZVNVst3Object.h"

/** A unit handler (IUnitHandler) for plug-ins that ask for one: this host
 *  acts on no unit or program-list change, so both calls answer
 *  kResultFalse. */
class CZVNVST3UnitHandler : public ZVNVst3Object<vst3::IUnitHandler, vst3::kIUnitHandlerIid> {
public:
    vst3::tresult notifyUnitSelection(vst3::UnitID) override { return vst3::kResultFalse; }
    vst3::tresult notifyProgramListChange(vst3::ProgramListID, int32_t) override { return vst3::kResultFalse; }
};
