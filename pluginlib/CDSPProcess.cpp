#include "CDSPProcess.h"

#include <cstring>

#include "CDAEError.h"
#include "CDSP.h"
#include "CProcessGroup.h"
#include "CProcessType.h"
#include "LibraryErrors.h"
#include "hostlibs/Dae.h"
#include "platform/FourCC.h"

namespace {

constexpr DOA::GUID kIID_IProcess = {0x297F5760, 0x2366, 0x11D2, {0x81, 0x7A, 0x00, 0x60, 0x08, 0x9A, 0x89, 0x16}};
constexpr DOA::GUID kIID_IProcess2 = {0x297F5761, 0x2366, 0x11D2, {0x81, 0x7A, 0x00, 0x60, 0x08, 0x9A, 0x89, 0x16}};

void WriteWord(uint8_t* spec, size_t offset, uint32_t value)
{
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
        if (FicGestalt(kg::FourCC("cmvc"), &answer) == 0 && answer != 0 && FicPrepareForConnectionsStatus(0) == 0) {
            opening = FicPrepareForConnections(1, 0);
            ThrowIfError(opening);
            open = true;
        }
    }
    void Close()
    {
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
    const int32_t id1 = engineDsp->FirstId();
    const int32_t id2 = engineDsp->SecondId();
    SetValueC(static_cast<uint32_t>(id2));
    SetValueD(static_cast<uint32_t>(id1));
    engineDsp->QueryValue();
    SetDSP(id1, engineDsp);
    ConnectionBracket bracket;
    auto reset = [this, engineDsp]() {
        SetValueC(0);
        SetValueD(0);
        engineDsp->QueryValue();
        SetDSP(0, nullptr);
    };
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
    try {
        return AttachTo(engineDsp);
    } catch (...) {
        return LibraryError::kOther;
    }
}

int32_t CDSPProcess::Detach()
{
    ConnectionBracket bracket;
    ThrowIfErrorLong(ConnectionStep11());
    ThrowIfErrorLong(ConnectionStep12());
    stateByte = 0;
    bracket.Close();
    CDSP* held = dsp;
    SetDSP(0, nullptr);
    SetValueC(0);
    SetValueD(0);
    if (held != nullptr)
        held->QueryValue();
    return bracket.Opening();
}

// The connection routines move the instance's talkers and listeners between
// engines; without DSP cards there is nothing to move.
int32_t CDSPProcess::ConnectionStep11() { return 0; }
int32_t CDSPProcess::ConnectionStep12() { return 0; }
int32_t CDSPProcess::ConnectionStep13() { return 0; }
int32_t CDSPProcess::ConnectionStep14() { return 0; }

int32_t CDSPProcess::ForwardToEngine23(int32_t value)
{
    try {
        return dsp != nullptr && engine != nullptr ? dsp->Request23(value) : 0;
    } catch (...) {
        return 0;
    }
}

int32_t CDSPProcess::ForwardToEngine24()
{
    try {
        return dsp != nullptr && engine != nullptr ? dsp->Request24() : 0;
    } catch (...) {
        return 0;
    }
}

int32_t CDSPProcess::CallPrecFunction()
{
    intptr_t answer = 0;
    if (FicGestalt(kg::FourCC("prec"), &answer) == 0 && answer != 0)
        return reinterpret_cast<int32_t (*)()>(answer)();
    return 0;
}

int32_t CDSPProcess::Uninitialize()
{
    if (dsp != nullptr) {
        CDSP::RemoveUser(dsp);
        if (CDSP::GetUserCount(dsp) == 0)
            dsp->Release();
        dsp = nullptr;
    }
    return CProcess::Uninitialize();
}

int32_t CDSPProcess::ConnectInput(int32_t index, intptr_t connection)
{
    if (engine != nullptr && dsp != nullptr)
        dsp->ConnectInput(GetIdA(), dspIndex, static_cast<int16_t>(index), static_cast<int16_t>(connection));
    return 0;
}

int32_t CDSPProcess::ConnectOutput(int32_t index, intptr_t connection)
{
    if (engine != nullptr && dsp != nullptr)
        dsp->ConnectOutput(GetIdA(), dspIndex, static_cast<int16_t>(index), static_cast<int16_t>(connection));
    return 0;
}

int32_t CDSPProcess::DisconnectInput(int32_t index)
{
    if (engine != nullptr && dsp != nullptr)
        dsp->DisconnectInput(GetIdA(), dspIndex, static_cast<int16_t>(index));
    return 0;
}

int32_t CDSPProcess::DisconnectOutput(int32_t index)
{
    if (engine != nullptr && dsp != nullptr)
        dsp->DisconnectOutput(GetIdA(), dspIndex, static_cast<int16_t>(index));
    return 0;
}

void CDSPProcess::BuildPlugInSpec(uint8_t* spec)
{
    const int32_t n = GetIdA();
    uint32_t manufacturer = 0;
    uint32_t product = 0;
    uint32_t plugIn = 0;
    CProcessType* type = GetProcessType();
    if (type != nullptr && type->GetOwnerGroup() != nullptr)
        type->GetOwnerGroup()->GetPlugInIds(n, &manufacturer, &product, &plugIn);
    WriteWord(spec, 32, manufacturer);
    WriteWord(spec, 36, product);
    WriteWord(spec, 40, plugIn);
    if (manufacturer == kg::FourCC("Digi") && product == kg::FourCC("Mixr"))
        WriteWord(spec, 48, 0x87654321u);
    FicCreatePlugInSpec(ReadWord(spec, 32), ReadWord(spec, 36), ReadWord(spec, 40), spec);
    WriteWord(spec, 48, static_cast<uint32_t>(GetIdB()));
}

int32_t RegisterDirectMIDIClient(int32_t node, CDSPProcess* process, intptr_t refcon, intptr_t flags)
{
    uint8_t spec[52] = {};
    WriteWord(spec, 32, kg::FourCC("XXXX"));
    if (process != nullptr)
        process->BuildPlugInSpec(spec);
    return FicRegisterDirectMIDIClient(node, spec, refcon, flags);
}

int32_t UnRegisterDirectMIDIClient(int32_t node)
{
    return FicUnRegisterDirectMIDIClient(node);
}
