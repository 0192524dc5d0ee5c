/*
 * Keeps two zeroed tables of pointer-sized connection values, one for inputs and one for outputs,
 * indexed by 1-based port number with entry n-1 for port n and 0 meaning free. Every public method
 * passes its table and count to one of three helpers: Query reports whether a slot is set, Attach
 * stores a value, and Detach clears one. All three check the number with Good first.
 */
#include "AS_Conn.h"

#include "LibraryErrorCodes.h"

namespace {

// Valid numbers run from 1 to count inclusive, so a count of 0 accepts nothing; with count 4, both
// 0 and 5 fail.
bool Good(int32_t n, int32_t count)
{
    return n >= 1 && n <= count;
}

// On a bad number *out is left unwritten, so callers must check the returned code before reading
// it.
int32_t Query(const intptr_t* table, int32_t count, int32_t n, uint8_t* out)
{
    if (!Good(n, count))
        return LibraryError::kChannelOutOfRange;
    *out = table[n - 1] != 0 ? 1 : 0;
    return 0;
}

int32_t Attach(intptr_t* table, int32_t count, int32_t n, intptr_t connection, int32_t busy)
{
    if (!Good(n, count))
        return LibraryError::kChannelOutOfRange;
    // Writing 0 skips the busy check, so Attach with 0 also disconnects, even from a free slot.
    // Only a non-zero value over a non-zero entry is refused, with the caller's code.
    if (table[n - 1] != 0 && connection != 0)
        return busy;
    table[n - 1] = connection;
    return 0;
}

int32_t Detach(intptr_t* table, int32_t count, int32_t n)
{
    if (!Good(n, count))
        return LibraryError::kChannelOutOfRange;
    // Unlike Attach with 0, this refuses a slot that is already free.
    if (table[n - 1] == 0)
        return LibraryError::kNotConnected;
    table[n - 1] = 0;
    return 0;
}

} // namespace

// Negative counts become 0. Each array gets one spare entry so the allocation is never empty, and
// the trailing () zero-fills it so every port starts free.
AS_Conn::AS_Conn(int32_t inputCountIn, int32_t outputCountIn)
    : inputCount(inputCountIn > 0 ? inputCountIn : 0), outputCount(outputCountIn > 0 ? outputCountIn : 0),
      inputs(new intptr_t[size_t(inputCount) + 1]()), outputs(new intptr_t[size_t(outputCount) + 1]())
{
}

int32_t AS_Conn::IsInputConnected(int32_t n, uint8_t* out) const
{
    return Query(inputs.get(), inputCount, n, out);
}

int32_t AS_Conn::IsOutputConnected(int32_t n, uint8_t* out) const
{
    return Query(outputs.get(), outputCount, n, out);
}

int32_t AS_Conn::IsOutputFree(int32_t n, uint8_t* out) const
{
    *out = Good(n, outputCount) && outputs[size_t(n - 1)] == 0 ? 1 : 0;
    return 0;
}

int32_t AS_Conn::ConnectInput(int32_t n, intptr_t connection)
{
    return Attach(inputs.get(), inputCount, n, connection, LibraryError::kInputConnected);
}

int32_t AS_Conn::DisconnectInput(int32_t n)
{
    return Detach(inputs.get(), inputCount, n);
}

int32_t AS_Conn::ConnectOutput(int32_t n, intptr_t connection)
{
    return Attach(outputs.get(), outputCount, n, connection, LibraryError::kOutputConnected);
}

int32_t AS_Conn::DisconnectOutput(int32_t n)
{
    return Detach(outputs.get(), outputCount, n);
}

int32_t AS_Conn::GetInputCount(int16_t* out) const
{
    *out = int16_t(inputCount);
    return 0;
}

int32_t AS_Conn::GetOutputCount(int16_t* out) const
{
    *out = int16_t(outputCount);
    return 0;
}
