#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class CPlugIn;

/** A control of a plug-in description: a name and its owner, listed in the
 *  owner's control list and registered with the object tracker (kind 6) for
 *  its lifetime. It carries no value: its value operations answer -9007.
 *  [main thread] */
class CSNPlugInControl {
public:
    CSNPlugInControl(CPlugIn* owner, const char* name);
    CSNPlugInControl(const CSNPlugInControl&) = delete;
    CSNPlugInControl& operator=(const CSNPlugInControl&) = delete;
    /** Leaves the owner's list and unregisters. */
    virtual ~CSNPlugInControl();

    /** 3. */
    virtual int32_t GetControlKind() const;
    /** 0 steps. */
    virtual int32_t GetStepCount() const;
    /** 0. */
    virtual int32_t GetFlags() const;
    /** -9007 (no such selector): the control holds no value. */
    virtual int32_t GetValue(int32_t* value);
    virtual int32_t SetValue(int32_t value);
    /** False. */
    virtual bool IsAutomatable() const;
    /** The name, cut to the buffer (always terminated). */
    virtual void GetName(char* buffer, size_t size) const;
    /** "0". */
    virtual void GetValueText(char* buffer, size_t size) const;
    /** Empty. */
    virtual void GetUnitText(char* buffer, size_t size) const;
    /** 1. */
    virtual int32_t GetOrientation() const;
    /** 0. */
    virtual int32_t GetDefaultValue() const;
    /** Both 0. */
    virtual void GetRange(int32_t* minimum, int32_t* maximum) const;

    CPlugIn* GetOwner() const noexcept { return owner; }

private:
    std::string name;
    CPlugIn* owner;
};
