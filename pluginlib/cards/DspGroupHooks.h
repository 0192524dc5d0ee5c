#pragma once
// What the DSP engine objects ask of the library's DSP process group: its
// host lock around memory accesses served for the driver, the host-level
// word that asks for that lock, and the group's DSP information. The group
// installs its hooks; without them there is no group: no lock is taken and
// the information query answers -7026. [main thread]
#include <cstdint>

struct DspGroupHooks {
    void (*acquireHostLock)() = nullptr;
    void (*releaseHostLock)() = nullptr;
    int32_t (*hostLevel)() = nullptr;
    int16_t (*queryGroupDSPInfo)(int32_t value, int16_t kind, void* out) = nullptr;
};

/** Installs the group's hooks (a copy is kept). */
void SetDspGroupHooks(const DspGroupHooks& hooks);
const DspGroupHooks& GetDspGroupHooks();
