#pragma once
#include <cstdint>

class CPlugIn;

/** One numbered port of a CPlugIn. Joins its owner's input or output list
 *  and registers with the object tracker (kind 4 or 5) for its lifetime.
 *  [main thread] */
class CPlugInPort {
public:
    CPlugInPort(const CPlugInPort&) = delete;
    CPlugInPort& operator=(const CPlugInPort&) = delete;
    /** Leaves the owner's list and unregisters. */
    virtual ~CPlugInPort();

    virtual bool IsConnected() const { return connection != 0; }
    /** Stores / clears the connection; 0. */
    virtual int32_t Connect(intptr_t value);
    virtual int32_t Disconnect();
    /** Message [1, owner, port number]. */
    virtual int16_t Publish();

    int32_t GetNumber() const noexcept { return number; }
    CPlugIn* GetOwner() const noexcept { return owner; }
    bool IsInput() const noexcept { return input; }

protected:
    /** `number` 0 stands for one more than the owner's count of that kind. */
    CPlugInPort(CPlugIn* owner, int32_t number, bool input);

private:
    intptr_t connection = 0; // pointer-sized: the host may store an address
    CPlugIn* owner;
    int32_t number;
    bool input;
};
