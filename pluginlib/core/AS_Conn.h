#pragma once
#include <cstdint>
#include <memory>

/** The connection table of an offline instance: numbered inputs and outputs
 *  (1-based), each holding a pointer-sized connection or 0 when free.
 *  [main thread] */
class AS_Conn {
public:
    AS_Conn(int32_t inputCount, int32_t outputCount);

    /** -7106 on a bad number; else whether input n is connected, 0. */
    int32_t IsInputConnected(int32_t n, uint8_t* out) const;
    int32_t IsOutputConnected(int32_t n, uint8_t* out) const;
    /** Writes 1 when n is a good output number and that output is free,
     *  else 0; always 0. */
    int32_t IsOutputFree(int32_t n, uint8_t* out) const;
    /** -7106 on a bad number; -7100 when connected and `connection` is
     *  non-zero; else stores it (0 disconnects), 0. */
    int32_t ConnectInput(int32_t n, intptr_t connection);
    /** -7106 on a bad number; -7107 when not connected; else clears it, 0. */
    int32_t DisconnectInput(int32_t n);
    /** As ConnectInput with -7101. */
    int32_t ConnectOutput(int32_t n, intptr_t connection);
    int32_t DisconnectOutput(int32_t n);
    int32_t GetInputCount(int16_t* out) const;
    int32_t GetOutputCount(int16_t* out) const;

    /** The tables (entry n-1 for port n), as the render bridge reads them. */
    intptr_t* InputConnections() noexcept { return inputs.get(); }
    intptr_t* OutputConnections() noexcept { return outputs.get(); }

private:
    int32_t inputCount;
    int32_t outputCount;
    std::unique_ptr<intptr_t[]> inputs;
    std::unique_ptr<intptr_t[]> outputs;
};
