/*
 * Implements the engine-facing side of a DSP process: interface lookup, attaching to and detaching
 * from a DSP engine, and the four connection walks. It also forwards driver values, sends the
 * shell's connect and disconnect commands, and builds the 52-byte plug-in description record.
 * AttachTo records the engine's two information words, takes a user on the engine, and opens a
 * ConnectionBracket when the host supports one. It then switches listeners on before talkers, and
 * on failure undoes what it did. Detach reverses this, talkers off before listeners. Each walk
 * goes through RunConnectionWalk, which fills a ProcessConversant describing the instance's pins
 * and hands it to the host-library walk function.
 */
#include "CDSPProcess.h"

#include <cstring>

#include "CDAEError.h"
#include "CDSP.h"
#include "CProcessDSP.h"
#include "CProcessGroup.h"
#include "CProcessType.h"
#include "LibraryErrors.h"
#include "DsiAccess.h"
#include "SConversantInfoFromCDSPProcess.h"
#include "hostlibs/Dae.h"
#include "platform/FourCC.h"

namespace {

// Both interface ids are answered with the same IProcess2 face.
constexpr DOA::GUID kIID_IProcess = {0x297F5760, 0x2366, 0x11D2, {0x81, 0x7A, 0x00, 0x60, 0x08, 0x9A, 0x89, 0x16}};
constexpr DOA::GUID kIID_IProcess2 = {0x297F5761, 0x2366, 0x11D2, {0x81, 0x7A, 0x00, 0x60, 0x08, 0x9A, 0x89, 0x16}};

void WriteWord(uint8_t* spec, size_t offset, uint32_t value)
{
    // memcpy avoids alignment requirements; words are stored in native byte order.
    std::memcpy(spec + offset, &value, 4);
}

uint32_t ReadWord(const uint8_t* spec, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, spec + offset, 4);
    return value;
}

// Tells the host that connections change while a bracket is open.
class ConnectionBracket {
public:
    ConnectionBracket()
    {
        intptr_t answer = 0;
        // The bracket opens only when the host's gestalt answer is non-zero and no preparation is
        // already pending. Opening keeps the host's code, and Detach passes it back.
        if (FicGestalt(kg::FourCC("cmvc"), &answer) == 0 && answer != 0 && FicPrepareForConnectionsStatus(0) == 0) {
            opening = FicPrepareForConnections(1, 0);
            // If the opening call fails, this throws before open is set, so the destructor does
            // not close a bracket that never opened.
            ThrowIfError(opening);
            open = true;
        }
    }
    void Close()
    {
        // Close reports a failed close; the destructor closes quietly so an error already in
        // flight is not replaced.
        if (open) {
            open = false;
            ThrowIfError(FicPrepareForConnections(0, 0));
        }
    }
    ~ConnectionBracket()
    {
        if (open)
            FicPrepareForConnections(0, 0);
    }
    int16_t Opening() const { return opening; }

private:
    bool open = false;
    int16_t opening = 0;
};

// The host's connection calls, as the walks take them.
int16_t ReactivateTalker(void* conversant, int16_t pin)
{
    return FicReactivateTalker(reinterpret_cast<intptr_t>(conversant), pin);
}
int16_t DeactivateTalker(void* conversant, int16_t pin)
{
    return FicDeactivateTalker(reinterpret_cast<intptr_t>(conversant), pin);
}
int16_t ReactivateListener(void* conversant, int16_t pin)
{
    return FicReactivateListener(reinterpret_cast<intptr_t>(conversant), pin);
}
int16_t DeactivateListener(void* conversant, int16_t pin)
{
    return FicDeactivateListener(reinterpret_cast<intptr_t>(conversant), pin);
}
int16_t ConnectionGestalt(uint32_t selector, int32_t* answer)
{
    intptr_t value = 0;
    const int16_t status = FicGestalt(selector, &value);
    // The host's pointer-sized answer is narrowed to 32 bits; a null answer pointer is allowed.
    if (answer != nullptr)
        *answer = static_cast<int32_t>(value);
    return status;
}
const SPIFicConnectionsAPI kConnectionCalls = {&ReactivateTalker, &DeactivateTalker, &ReactivateListener,
                                               &DeactivateListener, &ConnectionGestalt};

// A process's pins as the connection walks see them: the host knows the
// process by its plug-in record (manufacturer, product and plug-in ids).
struct ProcessConversant final : SConversantInfoFromCDSPProcess {
    uint8_t spec[52] = {};
};

} // namespace

CDSPProcess::CDSPProcess() = default;
CDSPProcess::~CDSPProcess() = default;

int32_t CDSPProcess::NondelegatingQueryInterface(const DOA::GUID& iid, void** out)
{
    if (iid == kIID_IProcess || iid == kIID_IProcess2)
        return DOA::GetInterface(static_cast<DOA::IUnknown*>(static_cast<IProcess2*>(this)), out);
    return DOA::CUnknown::NondelegatingQueryInterface(iid, out);
}

int32_t CDSPProcess::SetDSP(int32_t code, CDSP* engineDsp)
{
    // A new engine gains a user without the old one losing its user. Only a null engine removes a
    // user, from the engine currently held. The code is stored and returned unchanged.
    if (engineDsp != nullptr)
        CDSP::AddUser(engineDsp);
    else if (dsp != nullptr)
        CDSP::RemoveUser(dsp);
    attachCode = code;
    dsp = engineDsp;
    return code;
}

int32_t CDSPProcess::AttachTo(CDSP* engineDsp)
{
    // The engine's two information words identify it to the host.
    const auto id1 = static_cast<int32_t>(engineDsp->GetInfoWord32());
    const auto id2 = static_cast<int32_t>(engineDsp->GetInfoWord44());
    // The engine is set before the walks because RunConnectionWalk does nothing without one.
    SetValueC(static_cast<uint32_t>(id2));
    SetValueD(static_cast<uint32_t>(id1));
    SetDSP(id1, engineDsp);
    ConnectionBracket bracket;
    auto reset = [this]() {
        SetValueC(0);
        SetValueD(0);
        SetDSP(0, nullptr);
    };
    // Listeners are switched on first, then talkers. If the talkers fail, the listeners are
    // switched off again before the reset. The reset drops the engine user taken above, and the
    // bracket's destructor then closes the bracket.
    int32_t r = ConnectionStep14();
    if (r != 0) {
        reset();
        ThrowIfErrorLong(r);
    }
    r = ConnectionStep13();
    if (r != 0) {
        ConnectionStep12();
        reset();
        ThrowIfErrorLong(r);
    }
    bracket.Close();
    return 0;
}

int32_t CDSPProcess::AttachToGuarded(CDSP* engineDsp)
{
    // Any exception, including a host error code, is answered with kOther.
    try {
        return AttachTo(engineDsp);
    } catch (...) {
        return LibraryError::kOther;
    }
}

int32_t CDSPProcess::Detach()
{
    ConnectionBracket bracket;
    // Talkers go off before listeners, the reverse of AttachTo's order. A failure throws before
    // the engine and values are cleared.
    ThrowIfErrorLong(ConnectionStep11());
    ThrowIfErrorLong(ConnectionStep12());
    stateByte = 0;
    bracket.Close();
    SetDSP(0, nullptr);
    SetValueC(0);
    SetValueD(0);
    // This is the host's code from opening the bracket, or 0 when no bracket was opened.
    return bracket.Opening();
}

// The connection steps switch the instance's talkers (its outputs) and
// listeners (its inputs) off and on; in host processing there is no engine
// and nothing to switch.
template <class Walk>
int32_t CDSPProcess::RunConnectionWalk(Walk walk)
{
    // Without an engine, every step answers 0 and calls nothing on the host.
    if (dsp == nullptr)
        return 0;
    ProcessConversant info;
    BuildPlugInSpec(info.spec);
    // The conversant points into this object's own spec. That is only valid because the walk runs
    // and returns within this call.
    info.conversant = info.spec;
    uint16_t inputs = 0;
    uint16_t outputs = 0;
    ThrowIfErrorLong(GetNumInputs(&inputs));
    ThrowIfErrorLong(GetNumOutputs(&outputs));
    info.inputCount = inputs;
    info.firstInput = PrimaryOp16();
    info.outputCount = outputs;
    info.firstOutput = PrimaryOp15();
    // The type's gestalt 5 names its side-chain input: an extra listener.
    int32_t extra = 0;
    // A type answer of 0 or below means there is no extra pin.
    if (CProcessType* type = GetProcessType())
        type->Gestalt(5, &extra);
    info.hasExtraPin = extra > 0;
    info.extraPin = extra > 0 ? extra : 0;
    info.api = &kConnectionCalls;
    info.dspManager = GetDSPManagerInterface();
    info.process = this;
    return walk(info);
}

int32_t CDSPProcess::ConnectionStep11()
{
    return RunConnectionWalk(&DeactivateTalkers);
}

int32_t CDSPProcess::ConnectionStep12()
{
    return RunConnectionWalk(&DeactivateListeners);
}

int32_t CDSPProcess::ConnectionStep13()
{
    return RunConnectionWalk(&ReactivateTalkers);
}

int32_t CDSPProcess::ConnectionStep14()
{
    return RunConnectionWalk(&ReactivateListeners);
}

// The host's driver value of the engine goes in and out through these two.
int32_t CDSPProcess::ForwardToEngine23(int32_t value)
{
    try {
        // Engine exceptions are swallowed and the answer is always 0.
        if (dsp != nullptr)
            dsp->SetDriverRef(value);
    } catch (...) {
    }
    return 0;
}

int32_t CDSPProcess::ForwardToEngine24()
{
    try {
        return dsp != nullptr ? dsp->GetDriverRef() : 0;
    } catch (...) {
        return 0;
    }
}

int32_t CDSPProcess::CallPrecFunction()
{
    intptr_t answer = 0;
    // The host's answer, when non-zero, is called as a function taking nothing and returning an
    // int32_t.
    if (FicGestalt(kg::FourCC("prec"), &answer) == 0 && answer != 0)
        return reinterpret_cast<int32_t (*)()>(answer)();
    return 0;
}

int32_t CDSPProcess::Uninitialize()
{
    if (dsp != nullptr) {
        // The engine object is released only when the last user has been removed; the pointer is
        // dropped either way.
        CDSP::RemoveUser(dsp);
        if (CDSP::GetUserCount(dsp) == 0)
            dsp->Release();
        dsp = nullptr;
    }
    return CProcess::Uninitialize();
}

// An instance's connections on an engine are the shell's business: sub-
// commands 1 and 2 connect an input or an output, their default-width
// forms disconnect it.
CProcessDSP* CDSPProcess::ShellEngine() const
{
    // When there is no engine, or it is not a CProcessDSP, the connect and disconnect calls do
    // nothing and still answer 0.
    return dynamic_cast<CProcessDSP*>(dsp);
}

int32_t CDSPProcess::ConnectInput(int32_t index, intptr_t connection)
{
    if (CProcessDSP* shell = ShellEngine())
        shell->ShellCommand1(int16_t(GetIdA()), dspIndex, int16_t(index), int16_t(connection));
    return 0;
}

int32_t CDSPProcess::ConnectOutput(int32_t index, intptr_t connection)
{
    if (CProcessDSP* shell = ShellEngine())
        shell->ShellCommand2(int16_t(GetIdA()), dspIndex, int16_t(index), int16_t(connection));
    return 0;
}

int32_t CDSPProcess::DisconnectInput(int32_t index)
{
    if (CProcessDSP* shell = ShellEngine())
        shell->ShellCommand1Default(int16_t(GetIdA()), dspIndex, int16_t(index));
    return 0;
}

int32_t CDSPProcess::DisconnectOutput(int32_t index)
{
    if (CProcessDSP* shell = ShellEngine())
        shell->ShellCommand2Default(int16_t(GetIdA()), dspIndex, int16_t(index));
    return 0;
}

void CDSPProcess::BuildPlugInSpec(uint8_t* spec)
{
    const int32_t n = GetIdA();
    uint32_t manufacturer = 0;
    uint32_t product = 0;
    uint32_t plugIn = 0;
    CProcessType* type = GetProcessType();
    // Without a type or owner group, all three ids stay 0.
    if (type != nullptr && type->GetOwnerGroup() != nullptr)
        type->GetOwnerGroup()->GetPlugInIds(n, &manufacturer, &product, &plugIn);
    WriteWord(spec, 32, manufacturer);
    WriteWord(spec, 36, product);
    WriteWord(spec, 40, plugIn);
    // One manufacturer and product pair gets a fixed word at offset 48 before the host fills the
    // record. Whatever is at offset 48 is then overwritten with the instance id.
    if (manufacturer == kg::FourCC("Digi") && product == kg::FourCC("Mixr"))
        WriteWord(spec, 48, 0x87654321u);
    FicCreatePlugInSpec(ReadWord(spec, 32), ReadWord(spec, 36), ReadWord(spec, 40), spec);
    WriteWord(spec, 48, static_cast<uint32_t>(GetIdB()));
}

int32_t RegisterDirectMIDIClient(int32_t node, CDSPProcess* process, intptr_t refcon, intptr_t flags)
{
    uint8_t spec[52] = {};
    // The word at offset 32 keeps this placeholder only when no process is given; BuildPlugInSpec
    // overwrites it.
    WriteWord(spec, 32, kg::FourCC("XXXX"));
    if (process != nullptr)
        process->BuildPlugInSpec(spec);
    return FicRegisterDirectMIDIClient(node, spec, refcon, flags);
}

int32_t UnRegisterDirectMIDIClient(int32_t node)
{
    return FicUnRegisterDirectMIDIClient(node);
}
