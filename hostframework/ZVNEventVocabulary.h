#pragma once

/** The fixed event vocabulary: categories (EventType) and ids (EventId),
 *  compared as exact text. Each id belongs to one category, under which
 *  modules receive it.
 *
 *  Threads: constants; any thread. */
namespace zvnevent {

// Categories.
inline constexpr const char* kGeneralEvent = "GeneralEvent";
inline constexpr const char* kPlugInHostEvent = "PlugInHostEvent";
inline constexpr const char* kAudioInterfaceEvent = "AudioInterfaceEvent";
inline constexpr const char* kMIDIInterfaceEvent = "MIDIInterfaceEvent";
inline constexpr const char* kProgramEvent = "ProgramEvent";
inline constexpr const char* kProgramManagerEvent = "ProgramManagerEvent";
inline constexpr const char* kChainEvent = "ChainEvent";
inline constexpr const char* kNetworkingEvent = "NetworkingEvent";
inline constexpr const char* kFxModuleEvent = "FxModuleEvent";
inline constexpr const char* kApplicationEvent = "ApplicationEvent";
inline constexpr const char* kTrackingToolEvent = "TrackingToolEvent";
inline constexpr const char* kChainContentEvent = "ChainContentEvent";
inline constexpr const char* kOfflineProcessorEventType = "OfflineProcessorEventType";

// "GeneralEvent"
inline constexpr const char* kModuleUpdate = "ModuleUpdate";
inline constexpr const char* kModuleExit = "ModuleExit";
inline constexpr const char* kModuleStoreParameters = "ModuleStoreParameters";
// "PlugInHostEvent"
inline constexpr const char* kPlugInScanStart = "PlugInScanStart";
inline constexpr const char* kPlugInScanPathsStart = "PlugInScanPathsStart";
inline constexpr const char* kPlugInRescanStart = "PlugInRescanStart";
inline constexpr const char* kPlugInFound = "PlugInFound";
inline constexpr const char* kPlugInLoaded = "PlugInLoaded";
inline constexpr const char* kPlugInPathAdd = "PlugInPathAdd";
inline constexpr const char* kPlugInPathsRemove = "PlugInPathsRemove";
// "AudioInterfaceEvent"
inline constexpr const char* kDriverReset = "DriverReset";
inline constexpr const char* kDriverResync = "DriverResync";
inline constexpr const char* kDriverControlPanel = "DriverControlPanel";
inline constexpr const char* kDriverPropsChanged = "DriverPropsChanged";
inline constexpr const char* kDriverStop = "DriverStop";
inline constexpr const char* kDriverStart = "DriverStart";
inline constexpr const char* kDriverPause = "DriverPause";
inline constexpr const char* kDriverInit = "DriverInit";
inline constexpr const char* kDriverInitFail = "DriverInitFail";
inline constexpr const char* kDriverCheckIfReady = "DriverCheckIfReady";
// "MIDIInterfaceEvent"
inline constexpr const char* kMIDIStop = "MIDIStop";
inline constexpr const char* kMIDIStart = "MIDIStart";
// "ProgramEvent"
inline constexpr const char* kProgramSave = "ProgramSave";
inline constexpr const char* kProgramOpen = "ProgramOpen";
// "ProgramManagerEvent"
inline constexpr const char* kProgramBankLoad = "ProgramBankLoad";
inline constexpr const char* kProgramBankSave = "ProgramBankSave";
inline constexpr const char* kProgramBankLoadProgram = "ProgramBankLoadProgram";
// "ChainEvent"
inline constexpr const char* kChainBusRearranged = "ChainBusRearranged";
// "NetworkingEvent"
inline constexpr const char* kNtwConnectedToServer = "NtwConnectedToServer";
inline constexpr const char* kNtwDisconnected = "NtwDisconnected";
inline constexpr const char* kNtwClientConnected = "NtwClientConnected";
inline constexpr const char* kNtwClientDisconnected = "NtwClientDisconnected";
// "FxModuleEvent"
inline constexpr const char* kFxEditorAttach = "FxEditorAttach";
inline constexpr const char* kFxEditorAttached = "FxEditorAttached";
inline constexpr const char* kFxEditorClose = "FxEditorClose";
// A key pressed or released over the editor, packed by ZVNEditorKey.
inline constexpr const char* kFxEditorKey = "FxEditorKey";
inline constexpr const char* kFxConfigMessageSent = "FxConfigMessageSent";
// "ApplicationEvent" (the error id is spelt exactly so by every side)
inline constexpr const char* kInfoMessage = "InfoMessage";
inline constexpr const char* kActionMessage = "ActionMessage";
inline constexpr const char* kErrorMessage = "ErrorMEssage";
// "TrackingToolEvent"
inline constexpr const char* kOpenEAWindow = "OpenEAWindow";

// Addresses and connection names used by the framework itself.
inline constexpr const char* kBroadcast = "Broadcast";
inline constexpr const char* kRootAddress = "<dict></dict>";
inline constexpr const char* kEngineConnection = "Engine Connection";
inline constexpr const char* kGuiConnection = "GUI Connection";
inline constexpr const char* kEngineController = "Engine Controller";
inline constexpr const char* kGuiController = "GUI Controller";

} // namespace zvnevent
