#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "CDefaultPlugInType.h"
#include "KeyedObjectList.h"

/** A second way to describe plug-ins to the host: a group of plug-in types,
 *  each with its plug-ins, ports, controls and user interface. The library
 *  describes its effect through its process group instead; nothing builds a
 *  description group for the host. Registered with the object tracker
 *  (kind 1) for its lifetime. The types it lists are not owned.
 *  [main thread] */
class CPlugInGroup {
public:
    CPlugInGroup(const char* name, int32_t value);
    CPlugInGroup(const CPlugInGroup&) = delete;
    CPlugInGroup& operator=(const CPlugInGroup&) = delete;
    virtual ~CPlugInGroup();

    /** The listed type whose four-word id equals `id`, or null. */
    virtual CPlugInType* FindType(const int32_t id[4]);
    /** The plug-in of that id in the type of that id (the type's default
     *  plug-in for an unknown plug-in id); null without such a type. */
    virtual CPlugIn* LookUpPlugIn(const int32_t typeId[4], const intptr_t plugInId[5]);
    virtual CPlugInType* GetDefaultType();
    /** Creates a plug-in through the default type (CPlugInType::CreatePlugIn). */
    virtual int32_t CreateThroughDefaultType(const intptr_t plugInId[5], CPlugIn** out);
    /** -7055: the request is not supported. */
    virtual int32_t Unsupported();
    /** Takes a type out of the second list. */
    virtual void RemoveSecondaryType(CPlugInType* type);
    /** False. */
    virtual bool IsSpecial() const;
    /** The name / "Digidesign Inc.", cut to the buffer (always terminated). */
    virtual void GetName(char* buffer, size_t size) const;
    virtual void GetManufacturerName(char* buffer, size_t size) const;
    /** Clear their out values; answer 0. */
    virtual int32_t GetTwoValues(int32_t* first, int32_t* second);
    virtual int32_t GetOneValue(int32_t* value);
    /** 0. */
    virtual int32_t GetStatus();

    /** Lists a type (in the second list when `secondary`). */
    void AddType(CPlugInType* type, bool secondary = false);
    /** 'Digi'. */
    uint32_t GetManufacturerCode() const noexcept { return manufacturerCode; }
    int32_t GetValue() const noexcept { return value; }
    void SetValue(int32_t v) noexcept { value = v; }

private:
    std::string name;
    std::string manufacturerName = "Digidesign Inc.";
    uint32_t manufacturerCode;
    CDefaultPlugInType defaultType;
    int32_t value;
    KeyedObjectList types;
    KeyedObjectList secondaryTypes;
};
