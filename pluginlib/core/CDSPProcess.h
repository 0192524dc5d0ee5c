#pragma once
#include <cstdint>

#include "CProcess.h"
#include "DOACUnknown.h"
#include "IProcess2.h"

class CDSP;
class CProcessDSP;

/** A process that can run on a DSP engine: a reference-counted face in front
 *  of the process, the engine it is attached to, and the re-wiring of the
 *  host's connections when it moves between engines. In host processing
 *  (real-time or offline) there is no engine and the connection steps are
 *  skipped. [main thread] */
class CDSPProcess : public virtual CProcess, public DOA::CUnknown, public IProcess2 {
public:
    CDSPProcess();
    ~CDSPProcess() override;

    int32_t NondelegatingQueryInterface(const DOA::GUID& iid, void** out) override;
    int32_t QueryInterface(const DOA::GUID& iid, void** out) override { return GetOwner()->QueryInterface(iid, out); }
    uint32_t AddRef() override { return GetOwner()->AddRef(); }
    uint32_t Release() override { return GetOwner()->Release(); }

    /** Primary operations 4 to 16. */
    virtual int32_t GetVersion() { return 100; }
    virtual double GetVersionAsDouble() { return double(GetVersion()); }
    virtual CDSP* GetDSP() { return dsp; }
    /** Attaches the instance to an engine and re-wires its connections. */
    virtual int32_t AttachTo(CDSP* engineDsp);
    virtual void SetDSPIndex(int16_t index) { dspIndex = index; }
    virtual int16_t GetDSPIndex() { return dspIndex; }
    /** Adds a user to a non-null engine, or removes one from the held one. */
    virtual int32_t SetDSP(int32_t code, CDSP* engineDsp);
    /** The four connection steps: switch the talkers off (11), the
     *  listeners off (12), the talkers on (13), the listeners on (14); each
     *  answers the host's code (0 without an engine). */
    virtual int32_t ConnectionStep11();
    virtual int32_t ConnectionStep12();
    virtual int32_t ConnectionStep13();
    virtual int32_t ConnectionStep14();
    virtual int32_t PrimaryOp15() { return 1; }
    virtual int32_t PrimaryOp16() { return 1; }

    // IProcess2
    void* GetEngine() override { return engine; }
    CDSP* GetDSPObject() override { return dsp; }
    int32_t Detach() override;
    int32_t AttachToGuarded(CDSP* engineDsp) override;
    uint8_t GetStateByte() override { return stateByte; }
    int32_t Op9() override { return 0; }
    /** Gives the engine a driver value / answers the engine's (0 without
     *  an engine). */
    int32_t ForwardToEngine23(int32_t value) override;
    int32_t ForwardToEngine24() override;
    void ClearWordJ() override { wordJ = 0; }
    void SetWordJ() override { wordJ = 1; }
    int32_t GetAttachCode() override { return attachCode; }
    int32_t GetWordJ() override { return wordJ; }
    int32_t CallPrecFunction() override;

    int32_t Uninitialize() override;
    /** On an engine: the shell's connect (sub-commands 1, 2) and disconnect
     *  (their default-width forms) of the instance's pin; always 0. */
    int32_t ConnectInput(int32_t index, intptr_t connection) override;
    int32_t ConnectOutput(int32_t index, intptr_t connection) override;
    int32_t DisconnectInput(int32_t index) override;
    int32_t DisconnectOutput(int32_t index) override;

    /** Sets the engine-side process object (the DSP process type does). */
    void SetEngine(void* engineIn) { engine = engineIn; }
    /** Fills the 52-byte plug-in description record that names the instance. */
    void BuildPlugInSpec(uint8_t* spec);

private:
    template <class Walk>
    int32_t RunConnectionWalk(Walk walk);
    CProcessDSP* ShellEngine() const;

    CDSP* dsp = nullptr;
    void* engine = nullptr;
    int32_t attachCode = 0;
    int32_t wordJ = 0;
    int16_t dspIndex = -1;
    uint8_t stateByte = 0;
};

/** Registers a process as a DirectMIDI client at a node (the description record
 *  names the process when one is given); the host's answer. */
int32_t RegisterDirectMIDIClient(int32_t node, CDSPProcess* process, intptr_t refcon, intptr_t flags);
/** Unregisters the client of a node; the host's answer. */
int32_t UnRegisterDirectMIDIClient(int32_t node);
