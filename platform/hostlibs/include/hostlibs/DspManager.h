#pragma once
// The host's DSP manager ("DSPManager.dll") as the plug-in library reaches
// it: the module's "GetDSPManager" entry answers the manager, a reference-
// counted object (query, add reference, release in its first three slots)
// that hands out its plug-in interface by identifier. The library keeps
// that interface; a host (or a test) provides the object.
#include <cstdint>

/** An interface identifier, compared byte for byte. */
struct DspManagerIID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

/** {27B87CA0-2294-11D2-817A-0160089A8916}: the manager's plug-in interface. */
inline constexpr DspManagerIID kIID_DSPManagerInterface = {
    0x27B87CA0, 0x2294, 0x11D2, {0x81, 0x7A, 0x01, 0x60, 0x08, 0x9A, 0x89, 0x16}};

/** The manager object: its first three slots. */
class IDSPManagerUnknown {
public:
    /** Writes the interface for `iid` (adding a reference) and answers 0, or
     *  answers a negative status. */
    virtual int32_t QueryInterface(const DspManagerIID& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IDSPManagerUnknown() = default;
};

/** The manager's plug-in interface. Each process operation takes the
 *  address of a process's DSP part and answers a library code (0 success). */
class IDSPManagerInterface : public IDSPManagerUnknown {
public:
    virtual int32_t RegisterProcess(void* dspPart) = 0;
    /** 0 when the manager accepts the registered process. */
    virtual int32_t CheckProcess(void* dspPart) = 0;
    virtual int32_t UnregisterProcess(void* dspPart) = 0;
    virtual int32_t ReleaseProcess(void* dspPart) = 0;
    virtual int32_t Reserved7() = 0;
    /** Ninth slot: registers the group (its process-group face). */
    virtual int16_t RegisterGroup(void* groupFace, int32_t* out) = 0;
    /** Tenth slot: a value from the group. */
    virtual int16_t GroupValue(int32_t value) = 0;

protected:
    ~IDSPManagerInterface() = default;
};

/** The type of the module's "GetDSPManager" entry. */
using GetDSPManagerProc = IDSPManagerUnknown* (*)();
