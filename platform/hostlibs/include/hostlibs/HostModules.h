#pragma once
// The host's modules as the plug-in library finds them: by name, already
// loaded ("DAE.DLL") or loaded on demand ("DSI.dll", "DSPManager.dll"), and
// entry points by name. Names compare without regard to case. Which modules
// exist and what they export is set through HostScript; by default only
// "DAE.DLL" is loaded, exporting nothing by name.

/** A loaded host module. */
struct HostModule;

/** The module if it is loaded, else null (never loads). */
HostModule* GetHostModuleHandle(const char* name);
/** Loads a module that exists (counting the loads); null when it does not. */
HostModule* LoadHostLibrary(const char* name);
/** An entry point of a module by name, or null. */
void* GetHostProcAddress(HostModule* module, const char* name);
/** Undoes one `LoadHostLibrary`. */
void FreeHostLibrary(HostModule* module);
