#pragma once
#include "ZVNEffectModuleRequest.h"

/** The name under which the plug-in host module registers. */
inline constexpr const char* kZVNPlugInHostName = "<dict><key>VST Host Configuration</key></dict>";

/** What the processing graph asks of the plug-in host module: turn effect
 *  names into working units. The host module (a CZVNModule registered as
 *  kZVNPlugInHostName) implements it; a chain content finds it with
 *  CZVNHostController::FindModule and a dynamic_cast. Without it the
 *  requests are dropped.
 *
 *  Threads: main thread only (loading blocks while libraries load). */
class IZVNPlugInHost {
public:
    virtual ~IZVNPlugInHost() = default;

    /** For every request, in key-address order: create the unit (a
     *  CZVNDSPCrossPoint when the configuration's "Name" matches
     *  "Crosspoint %d x %d", else the scanned plug-in that offers that
     *  effect), named by the request's key address; Configure it with the
     *  request's configuration and, when that answers 0, Open it with the
     *  name, rebuild the configuration's parameter list, give it the current
     *  audio properties and store it in the request. A unit that cannot be
     *  made leaves the request's unit empty. */
    virtual void LoadPlugIns(ZVNEffectModuleRequests& requests) = 0;

protected:
    IZVNPlugInHost() = default;
    IZVNPlugInHost(const IZVNPlugInHost&) = default;
    IZVNPlugInHost& operator=(const IZVNPlugInHost&) = default;
};
