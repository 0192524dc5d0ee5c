#pragma once
#include <cstdint>

class CPlugIn;

/** The user interface of a plug-in description. The library's described
 *  plug-ins have none of their own: every request clears its out values
 *  and answers -9007 (no such selector), or 0 for idle. [main thread] */
class CPlugInUserInterface {
public:
    explicit CPlugInUserInterface(CPlugIn* owner) : owner(owner) { }
    CPlugInUserInterface(const CPlugInUserInterface&) = delete;
    CPlugInUserInterface& operator=(const CPlugInUserInterface&) = delete;
    virtual ~CPlugInUserInterface() = default;

    virtual int32_t Open(void* window);
    virtual int32_t Close();
    virtual int32_t GetSize(int16_t* width, int16_t* height);
    virtual int32_t GetWindow(void** window);
    virtual int32_t Idle();

    CPlugIn* GetOwner() const noexcept { return owner; }

private:
    CPlugIn* owner;
};
