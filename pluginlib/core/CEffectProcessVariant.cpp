/*
 * Each connection query and request fetches the variant's tables through the pure virtual
 * Connections and passes the matching table and its capacity to the shared helpers, so a variant
 * only decides where its tables live. Control commits pass through here so the bypass state is
 * recorded before the common commit. Id 5 names are converted from Pascal form to C text, named by
 * the variant and then converted back. MakeAdaptor builds the adaptor over the same tables that
 * the connection calls use.
 */
#include "CEffectProcessVariant.h"

#include <new>

#include "CAdaptorPlugIn.h"
#include "LibraryErrorCodes.h"

int32_t CEffectProcessVariant::IsInputConnected(int32_t index, uint8_t* out)
{
    const ConnectionTables t = Connections();
    return QueryConnection(t.inputs, t.capacity, index, out);
}

int32_t CEffectProcessVariant::IsOutputFree(int32_t index, uint8_t* out)
{
    const ConnectionTables t = Connections();
    return FreeOutput(t.outputs, t.capacity, index, out);
}

int32_t CEffectProcessVariant::IsOutputConnected(int32_t index, uint8_t* out)
{
    const ConnectionTables t = Connections();
    return QueryConnection(t.outputs, t.capacity, index, out);
}

int32_t CEffectProcessVariant::ConnectInput(int32_t index, intptr_t connection)
{
    const ConnectionTables t = Connections();
    // One helper serves both directions; the error code and the flag are what set this call apart
    // from ConnectOutput.
    return Connect(t.inputs, t.capacity, index, connection, LibraryError::kInputConnected, true);
}

int32_t CEffectProcessVariant::ConnectOutput(int32_t index, intptr_t connection)
{
    const ConnectionTables t = Connections();
    return Connect(t.outputs, t.capacity, index, connection, LibraryError::kOutputConnected, false);
}

int32_t CEffectProcessVariant::DisconnectInput(int32_t index)
{
    const ConnectionTables t = Connections();
    return Disconnect(t.inputs, t.capacity, index, true);
}

int32_t CEffectProcessVariant::DisconnectOutput(int32_t index)
{
    const ConnectionTables t = Connections();
    return Disconnect(t.outputs, t.capacity, index, false);
}

int32_t CEffectProcessVariant::GetShortValue(int16_t* out)
{
    *out = 0;
    return 0;
}

int32_t CEffectProcessVariant::GetDefaultStreamFormat(int16_t, int16_t, char* format)
{
    return WriteDefaultStreamFormat(format);
}

int32_t CEffectProcessVariant::CheckStreamFormat(int16_t, int16_t, char* format)
{
    return CheckFormat(format);
}

int32_t CEffectProcessVariant::CommitControlValue(int32_t index, int32_t value)
{
    // Index 0 is never taken as the bypass control, so a bypassControlIndex of 0 leaves bypass
    // tracking off; any value above 0 counts as on, e.g. 1 is on while 0 or -1 is off.
    if (index != 0 && index == bypassControlIndex)
        StoreBypassed(value > 0);
    return CProcess::CommitControlValue(index, value);
}

int32_t CEffectProcessVariant::GetControlNameByID(int32_t id, uint8_t* name)
{
    if (id != 5)
        return CEffectProcess::GetControlNameByID(id, name);
    // The buffer starts zero-filled, and the converted text replaces the caller's name whatever
    // NameOfID5 returns.
    char text[257] = {};
    PascalNameToText(name, text);
    const int32_t result = NameOfID5(text);
    TextToPascalName(text, name);
    return result;
}

int32_t CEffectProcessVariant::MakeAdaptor(const intptr_t record[5], PlugInRenderRoutine routine,
                                           CAdaptorPlugIn*& adaptor)
{
    const ConnectionTables t = Connections();
    try {
        // A constructor that throws an int32_t code has that code returned; a failed nothrow
        // allocation leaves adaptor null and yields kOutOfMemory below.
        adaptor = new (std::nothrow) CAdaptorPlugIn(record, this, t.inputs, t.outputs, t.capacity, routine);
    } catch (int32_t code) {
        return code;
    }
    if (adaptor == nullptr)
        return LibraryError::kOutOfMemory;
    // Only an adaptor that was actually built has its state published.
    adaptor->PublishState();
    return 0;
}
