#pragma once
#include <cstdint>

/** A DSP engine object: one DSP chip that processes of the library run on,
 *  with a count of the processes that use it. Only exists with DSP cards.
 *  [main thread] */
class CDSP {
public:
    CDSP();
    virtual ~CDSP();
    CDSP(const CDSP&) = delete;
    CDSP& operator=(const CDSP&) = delete;

    /** Gives the engine its DSP index. */
    virtual void SetDSPIndex(int32_t index);
    /** Stops the engine. */
    virtual void ShutDown();
    /** Loads the DSP shell from the library module. */
    virtual void LoadShell(void* module, int16_t shellId);
    /** The engine's value handed to the host after an id change. */
    virtual int32_t QueryValue();
    /** Forwarded process requests. */
    virtual int32_t Request23(int32_t value);
    virtual int32_t Request24();
    /** Connection positions of a process (id, DSP index, one or two values). */
    virtual int32_t ConnectInput(int32_t id, int32_t dspIndex, int16_t a, int16_t b);
    virtual int32_t ConnectOutput(int32_t id, int32_t dspIndex, int16_t a, int16_t b);
    virtual int32_t DisconnectInput(int32_t id, int32_t dspIndex, int16_t a);
    virtual int32_t DisconnectOutput(int32_t id, int32_t dspIndex, int16_t a);
    /** The engine's two id numbers. */
    virtual int32_t FirstId();
    virtual int32_t SecondId();
    /** Deletes the engine through its own release. */
    virtual void Release();

    static void AddUser(CDSP* engine);
    static void RemoveUser(CDSP* engine);
    static int16_t GetUserCount(CDSP* engine);

    int32_t GetDSPIndex() const { return dspIndex; }
    bool IsShutDown() const { return shutDown; }

private:
    int32_t dspIndex = -1;
    int16_t users = 0;
    bool shutDown = false;
};

/** A new engine object for the DSP of that index. std::runtime_error
 *  "unrecognized card type in GetNewCProcessDSP()" when the DSP's card type
 *  is not one the library knows (or there is no such DSP). */
CDSP* GetNewCProcessDSP(int32_t dspIndex);
