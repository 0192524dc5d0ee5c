#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "CDefaultPlugIn.h"
#include "CDefaultPlugInControl.h"
#include "CDefaultPlugInPort.h"
#include "CDefaultPlugInUserInterface.h"
#include "KeyedObjectList.h"

class CPlugInGroup;

/** A plug-in type of a plug-in description group: its plug-ins by id, and
 *  the default plug-in, port, control and user interface that a plug-in
 *  answers where it has none of its own. Registered with the object tracker
 *  (kind 2) for its lifetime; owns the plug-ins it creates. Nothing in this
 *  library builds one for the host. [main thread] */
class CPlugInType {
public:
    using PlugInId = std::array<intptr_t, 5>;

    CPlugInType(CPlugInGroup* group, const char* name);
    CPlugInType(const CPlugInType&) = delete;
    CPlugInType& operator=(const CPlugInType&) = delete;
    /** Deletes the plug-ins still listed, unregisters. */
    virtual ~CPlugInType();

    /** The plug-in of that id, else the default plug-in. */
    virtual CPlugIn* FindPlugIn(const intptr_t id[5]);
    /** The type's four-word id: -7055, four blanks, four blanks, the
     *  group's value; answers 0. */
    virtual int32_t GetIDRecord(int32_t out[4]);
    /** Makes, lists and activates (publishes) a plug-in of that id: -7126
     *  when the id is listed already, -9013 when it cannot be made, else the
     *  activation's answer. */
    virtual int32_t CreatePlugIn(const intptr_t id[5], CPlugIn** out);
    /** Deletes the plug-in of that id; -7001 when none is listed. */
    virtual int32_t DeletePlugIn(const intptr_t id[5]);
    /** 3. */
    virtual int32_t GetTypeKind() const;
    /** False. */
    virtual bool IsSpecial() const;
    /** The name, cut to the buffer (always terminated). */
    virtual void GetName(char* buffer, size_t size) const;
    /** 0, with *value 0. */
    virtual int32_t GetValue(int32_t* value);

    CPlugInGroup* GetGroup() const noexcept { return group; }
    int32_t GetPlugInCount() const { return plugIns.GetCount(); }
    CDefaultPlugIn& DefaultPlugIn() noexcept { return defaultPlugIn; }
    CDefaultPlugInPort& DefaultPort() noexcept { return defaultPort; }
    CDefaultPlugInControl& DefaultControl() noexcept { return defaultControl; }
    CDefaultPlugInUserInterface& DefaultUserInterface() noexcept { return defaultUserInterface; }

protected:
    /** A new plug-in of this type, or null. */
    virtual CPlugIn* NewPlugIn(const intptr_t id[5]);

private:
    static PlugInId Key(const intptr_t id[5]);

    std::string name;
    KeyedObjectList plugIns;
    std::map<PlugInId, CPlugIn*> plugInsById;
    CPlugInGroup* group;
    // Built in this order and torn down in reverse: the port and control
    // leave the default plug-in's lists before it goes.
    CDefaultPlugIn defaultPlugIn;
    CDefaultPlugInPort defaultPort;
    CDefaultPlugInControl defaultControl;
    CDefaultPlugInUserInterface defaultUserInterface;
};
