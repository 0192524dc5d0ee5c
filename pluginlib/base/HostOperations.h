/*
 * Holds the host-call routing table as an X-macro, with the small macros and templates that turn
 * its columns into code. A consumer passes its own X to KG_HOST_OPERATIONS and gets one expansion
 * per row; inside X it pastes the row's Chain onto KG_OP_IN_GROUP_, KG_OP_PURE_,
 * KG_OP_GROUP_FORWARDS_ or KG_OP_TYPE_FORWARDS_ to keep, drop or make text pure, and its Default
 * onto KG_OP_BODY_ to choose a body. The Zero bodies call AnswerZero or AnswerZeroClearingLast
 * with the row's Args, and the AFTER and UNPAREN macros reshape Params and Args. Everything
 * resolves at compile time; nothing holds state.
 */
#pragma once
#include <cstdint>
#include <tuple>

/** Every operation a host call reaches, one row each: the number of the call
 *  (the host's selector), the operation's position in the three operation
 *  tables on its way down (group `CProcessGroupInterface`, process type
 *  `CProcessType`, process `CProcess`; -1 where a level has none), and how it
 *  travels. The selector names, the entry table, the group interface's
 *  declarations and the forwarders of `CProcessGroup` and `CProcessType` are
 *  all generated from these rows, so a selector, a position and a route are
 *  written once.
 *
 *  Names: an operation carries one name at every level. One that has no name
 *  of its own is called after its group position (`Op24` is group position 24
 *  wherever it is declared, at type position 8); the row gives the others.
 *
 *  Columns: X(Name, Selector, Group, Type, Process, Entry, Guard, Notify,
 *  Chain, Default, Result, Params, Args).
 *  - Entry, the routine the host gets: `Routine` runs the group operation;
 *    `Value` answers the pointer the operation made (0 when the call failed);
 *    `Reordered` passes the host's first argument third; `Callback` stores the
 *    host callback and answers 0; `Context` stores the host's context pointer;
 *    `Answer0` answers 0 and leaves the group alone; `ClearFlag` clears the
 *    byte its fourth argument points to and answers 0.
 *  - Guard: whether the routine makes the call guard around the call.
 *  - Notify: when the routine brackets the call with the host lock: `Always`,
 *    or only from call-notify level 99 (`From99`) or 100 (`From100`) on.
 *  - Chain, who answers: `None` (no group operation), `Group` (the group),
 *    `Abstract` (every concrete group; no default), `Type` (the group passes
 *    the call to the type of its type id, which answers), `Process` (the type
 *    passes it on to the process of its instance index; -7126 without one),
 *    `ProcessOr0` (the same, 0 without one), `ProcessRun` (the type answers 0
 *    once the process ran), `View` (as `ProcessRun`, after the group's own
 *    default answered 0), `GroupProcess` (the group answers, through the
 *    type's forwarder to the process).
 *  - Default, what `CProcessGroupInterface` answers when no derived group
 *    replaces the operation: `Zero` (0, and nothing else happens),
 *    `ZeroLast` (writes 0 through its last argument, an out pointer, and
 *    answers 0) or `Own` (written out in `CProcessGroupInterface.cpp`).
 *  - Params and Args: the group operation's parameters and their names; the
 *    type's operation drops the first (the type id), the process's the first
 *    two (type id and instance index). */
// clang-format off
#define KG_HOST_OPERATIONS(X) \
    X(Draw,                       0,   4,   5,   5,   Routine,   false, From99,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, Rect* rect), (typeId, instance, rect)) \
    X(MouseDown,                  1,   5,   6,   6,   Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, EventRecord* event), (typeId, instance, event)) \
    X(KeyDown,                    2,   6,   7,   7,   Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, EventRecord* event, uint8_t* handled), (typeId, instance, event, handled)) \
    X(DoIdle,                     3,   7,   9,   3,   Routine,   true,  Always,  ProcessRun,   Zero,     int32_t,  (uint32_t typeId, int32_t instance, EventRecord* event), (typeId, instance, event)) \
    X(GetViewSize,                4,   8,   10,  8,   Routine,   true,  Always,  View,         Zero,     int32_t,  (uint32_t typeId, int32_t instance, Rect* rect), (typeId, instance, rect)) \
    X(GetName,                    5,   13,  14,  -1,  Routine,   true,  Always,  Group,        Zero,     int32_t,  (uint32_t typeId, int32_t maxLength, char* name), (typeId, maxLength, name)) \
    X(GetPlugInIds,               6,   14,  -1,  -1,  Routine,   true,  Always,  Abstract,     Own,      int32_t,  (int32_t typeNumber, uint32_t* manufacturerId, uint32_t* secondCode, uint32_t* typeId), ()) \
    X(SetSampleRate,              7,   15,  -1,  -1,  Routine,   true,  Always,  Group,        Own,      int32_t,  (int32_t rate), ()) \
    X(ActivateView,               8,   19,  19,  91,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance), (typeId, instance)) \
    X(DeactivateView,             9,   20,  20,  92,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance), (typeId, instance)) \
    X(GetInputChannels,           10,  21,  22,  -1,  Routine,   true,  Always,  Type,         ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int16_t* channels), (typeId, instance, channels)) \
    X(Op11,                       12,  11,  -1,  -1,  Routine,   true,  Always,  Group,        Own,      int32_t,  (int32_t, char*), ()) \
    X(SetHostCallback,            14,  23,  -1,  -1,  Callback,  true,  Always,  Group,        Own,      int32_t,  (HostCallbackProc proc), ()) \
    X(Op24,                       15,  24,  8,   -1,  Routine,   true,  Always,  Type,         Zero,     int32_t,  (uint32_t typeId, int32_t instance, EventRecord* event), (typeId, instance, event)) \
    X(Op25,                       16,  25,  -1,  -1,  Routine,   true,  Always,  Group,        Zero,     int32_t,  (), ()) \
    X(GetOutputChannels,          17,  26,  23,  -1,  Routine,   true,  Always,  Type,         ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int16_t* channels), (typeId, instance, channels)) \
    X(Op27,                       18,  27,  -1,  -1,  Routine,   true,  Always,  Group,        Zero,     int32_t,  (), ()) \
    X(OpenProcess,                19,  28,  -1,  -1,  Routine,   true,  Always,  Group,        Zero,     int32_t,  (uint32_t typeId, int32_t* instance), (typeId, instance)) \
    X(CloseProcess,               20,  29,  -1,  -1,  Routine,   true,  Always,  Group,        Zero,     int32_t,  (uint32_t typeId, int32_t instance), (typeId, instance)) \
    X(GetProcessTypeCount,        22,  32,  -1,  -1,  Routine,   true,  Always,  Group,        Own,      int32_t,  (int16_t* count), ()) \
    X(SetNumInputs,               23,  33,  30,  27,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int16_t channels), (typeId, instance, channels)) \
    X(SetNumOutputs,              24,  34,  31,  28,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int16_t channels), (typeId, instance, channels)) \
    X(Op12,                       25,  12,  13,  -1,  Routine,   true,  Always,  Type,         ZeroLast, int32_t,  (uint32_t typeId, int32_t* out), (typeId, out)) \
    X(IsInputConnected,           27,  38,  33,  29,  Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t index, uint8_t* connected), (typeId, instance, index, connected)) \
    X(IsOutputFree,               28,  39,  34,  30,  Routine,   true,  Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, int32_t index, uint8_t* isFree), (typeId, instance, index, isFree)) \
    X(IsOutputConnected,          29,  40,  35,  31,  Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t index, uint8_t* connected), (typeId, instance, index, connected)) \
    X(ConnectInput,               30,  41,  36,  32,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t index, intptr_t connection), (typeId, instance, index, connection)) \
    X(ConnectOutput,              31,  42,  37,  33,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t index, intptr_t connection), (typeId, instance, index, connection)) \
    X(DisconnectInput,            32,  43,  38,  34,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t index), (typeId, instance, index)) \
    X(DisconnectOutput,           33,  44,  39,  35,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t index), (typeId, instance, index)) \
    X(Op46,                       35,  46,  -1,  -1,  Routine,   false, Always,  Group,        Own,      int32_t,  (int32_t*, char**), ()) \
    X(Op48,                       36,  48,  -1,  -1,  Routine,   false, Always,  Group,        Own,      int32_t,  (int32_t*, int32_t*, uint32_t, int32_t, int32_t), ()) \
    X(Op49,                       37,  49,  -1,  -1,  Routine,   false, Always,  Group,        Own,      int32_t,  (int32_t*, int32_t*, uint32_t, int32_t, int32_t), ()) \
    X(StoreHostContext,           38,  -1,  -1,  -1,  Context,   false, Always,  None,         Own,      int32_t,  (void* context), ()) \
    X(SetBypass,                  39,  73,  24,  13,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, uint8_t on), (typeId, instance, value, on)) \
    X(GetNumControls,             40,  56,  42,  36,  Routine,   false, Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int16_t* count), (typeId, instance, count)) \
    X(IsControlAutomatable,       41,  58,  44,  38,  Routine,   false, Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t index, int16_t* automatable), (typeId, instance, index, automatable)) \
    X(GetControlStepCount,        42,  59,  45,  39,  Routine,   false, Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t index, int32_t* steps), (typeId, instance, index, steps)) \
    X(Reserved43,                 43,  -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t, intptr_t, intptr_t, intptr_t), ()) \
    X(GetControlName,             44,  60,  46,  43,  Routine,   false, Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t index, char* name), (typeId, instance, index, name)) \
    X(GetControlValue,            45,  62,  48,  46,  Routine,   false, Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t index, int32_t* value), (typeId, instance, index, value)) \
    X(SetControlValue,            46,  63,  49,  47,  Routine,   false, Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t index, int32_t value), (typeId, instance, index, value)) \
    X(ConnectControlViews,        47,  9,   11,  9,   Routine,   true,  From99,  View,         Zero,     int32_t,  (uint32_t typeId, int32_t instance, OpaqueGrafPtr* port), (typeId, instance, port)) \
    X(SetViewPosition,            48,  10,  12,  10,  Routine,   true,  Always,  View,         Zero,     int32_t,  (uint32_t typeId, int32_t instance, Point point), (typeId, instance, point)) \
    X(Op64,                       49,  64,  50,  52,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, SFicAutoTimeRampData* ramp), (typeId, instance, value, ramp)) \
    X(Op75,                       50,  75,  59,  59,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, uint8_t value2), (typeId, instance, value, value2)) \
    X(IsBypassed,                 51,  74,  58,  58,  Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t value, uint8_t* bypassed), (typeId, instance, value, bypassed)) \
    X(Op76,                       52,  76,  60,  60,  Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t value, uint8_t* out), (typeId, instance, value, out)) \
    X(GetNumMeters,               53,  80,  64,  62,  Routine,   false, Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t* meterCount), (typeId, instance, meterCount)) \
    X(GetMeterValue,              54,  81,  65,  63,  Routine,   false, Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t meterIndex, int32_t* level), (typeId, instance, meterIndex, level)) \
    X(GetMeterName,               55,  82,  66,  64,  Routine,   false, Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t meterIndex, char* meterName), (typeId, instance, meterIndex, meterName)) \
    X(Reserved56,                 56,  -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t), ()) \
    X(Reserved57,                 57,  -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t), ()) \
    X(Reserved58,                 58,  -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t), ()) \
    X(Op140,                      59,  140, 119, -1,  Reordered, false, Always,  Type,         Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, int32_t value2, int16_t* out), (typeId, instance, value, value2, out)) \
    X(GetNumChunks,               62,  93,  77,  76,  Routine,   false, Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t* chunkCount), (typeId, instance, chunkCount)) \
    X(GetChunkID,                 63,  94,  78,  77,  Routine,   false, Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t index, uint32_t* id), (typeId, instance, index, id)) \
    X(GetChunkName,               64,  95,  79,  78,  Routine,   false, Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, uint32_t id, uint8_t* name), (typeId, instance, id, name)) \
    X(GetChunkSize,               65,  96,  80,  79,  Routine,   false, Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, uint32_t id, int32_t* size), (typeId, instance, id, size)) \
    X(GetChunk,                   66,  97,  81,  80,  Routine,   false, Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, uint32_t id, SFicPlugInChunk* chunk), (typeId, instance, id, chunk)) \
    X(SetChunk,                   67,  98,  82,  81,  Routine,   false, Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, uint32_t id, SFicPlugInChunk* chunk), (typeId, instance, id, chunk)) \
    X(CheckStemFormat,            68,  103, -1,  -1,  Routine,   false, Always,  Group,        Own,      int32_t,  (SFicPlugInSpec*, int32_t, int32_t), ()) \
    X(BroadcastByteA,             69,  105, -1,  -1,  Routine,   true,  Always,  Group,        Zero,     int32_t,  (uint8_t value), (value)) \
    X(Op107,                      70,  107, -1,  -1,  Routine,   true,  Always,  Group,        Zero,     int32_t,  (uint8_t), ()) \
    X(Op106,                      71,  106, 88,  87,  Routine,   false, Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, uint8_t value2), (typeId, instance, value, value2)) \
    X(BroadcastByteB,             72,  108, -1,  -1,  Routine,   true,  Always,  Group,        Zero,     int32_t,  (uint8_t value), (value)) \
    X(Op65,                       73,  65,  51,  53,  Value,     false, Always,  ProcessOr0,   Zero,     intptr_t, (uint32_t typeId, int32_t instance, int32_t value), (typeId, instance, value)) \
    X(Op66,                       74,  66,  52,  54,  Value,     false, Always,  ProcessOr0,   Zero,     intptr_t, (uint32_t typeId, int32_t instance, int32_t value), (typeId, instance, value)) \
    X(Op72,                       75,  72,  -1,  -1,  Routine,   false, From100, Group,        Zero,     int32_t,  (), ()) \
    X(Reserved76,                 76,  -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t, intptr_t), ()) \
    X(Reserved77,                 77,  -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t), ()) \
    X(Reserved78,                 78,  -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t, intptr_t), ()) \
    X(Op35,                       79,  35,  32,  -1,  Routine,   true,  Always,  Type,         ZeroLast, int32_t,  (uint32_t typeId, int16_t* out), (typeId, out)) \
    X(GetShortValue,              80,  111, 91,  89,  Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int16_t* value), (typeId, instance, value)) \
    X(AddToControlValue,          81,  126, 105, 48,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t index, int32_t delta), (typeId, instance, index, delta)) \
    X(Op127,                      82,  127, 106, 113, Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t index, int32_t* out), (typeId, instance, index, out)) \
    X(Reserved83,                 83,  -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t), ()) \
    X(Reserved84,                 84,  -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t, intptr_t), ()) \
    X(GetInstanceNameID,          85,  128, 107, 116, Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, void** nameId), (typeId, instance, nameId)) \
    X(GetControlNameID,           86,  129, 108, 117, Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t index, void** nameId), (typeId, instance, index, nameId)) \
    X(GetViewProperty,            87,  137, 116, 123, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, Point key, int32_t* value), (typeId, instance, key, value)) \
    X(IsControlContinuous,        88,  130, 109, 114, Routine,   true,  Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, int32_t index, int32_t* continuous), (typeId, instance, index, continuous)) \
    X(Op131,                      89,  131, 110, 115, Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t index, int32_t* out), (typeId, instance, index, out)) \
    X(GetControlValueTextC,       90,  132, 111, 118, Routine,   true,  Always,  Process,      Own,      int32_t,  (int32_t typeId, int32_t instance, int32_t index, int32_t value, char* text, int32_t maxLength), (typeId, instance, index, value, text, maxLength)) \
    X(EnableProcessTypes,         91,  113, -1,  -1,  Routine,   false, Always,  Group,        Own,      int32_t,  (int32_t code), ()) \
    X(GetTypeWord,                92,  114, 93,  -1,  Routine,   false, Always,  Type,         Own,      int32_t,  (uint32_t typeId, int32_t* typeWord), (typeId, typeWord)) \
    X(Gestalt,                    93,  115, 94,  -1,  Routine,   false, Always,  Group,        Own,      int32_t,  (uint32_t typeId, int32_t selector, int32_t* value), ()) \
    X(GetDefaultStreamFormat,     94,  117, 96,  93,  Routine,   false, Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, int16_t value, int16_t value2, char* format), (typeId, instance, value, value2, format)) \
    X(CheckStreamFormat,          95,  118, 97,  94,  Routine,   false, Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, int16_t value, int16_t value2, char* format), (typeId, instance, value, value2, format)) \
    X(Op119,                      96,  119, 98,  95,  Routine,   false, Always,  Process,      Own,      int32_t,  (int32_t typeId, int32_t instance, int16_t value, int16_t value2, int16_t value3, int16_t* out), (typeId, instance, value, value2, value3, out)) \
    X(Op120,                      97,  120, 99,  96,  Routine,   false, Always,  Process,      Own,      int32_t,  (int32_t typeId, int32_t instance, int16_t value, int16_t value2, int16_t value3, int16_t value4, char* text), (typeId, instance, value, value2, value3, value4, text)) \
    X(ClearFlag,                  98,  -1,  -1,  -1,  ClearFlag, false, Always,  None,         Own,      int32_t,  (intptr_t, intptr_t, intptr_t, uint8_t* flag, intptr_t), ()) \
    X(CommitControlValue,         99,  135, 114, 110, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t index, int32_t value), (typeId, instance, index, value)) \
    X(AddToControlValueDirect,    100, 136, 115, 112, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t index, int32_t delta), (typeId, instance, index, delta)) \
    X(CopyOfflineConnectionWords, 101, 121, 100, 97,  Routine,   false, Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance), (typeId, instance)) \
    X(Op122,                      102, 122, 101, 98,  Routine,   false, Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, int32_t value, int32_t value2), (typeId, instance, value, value2)) \
    X(Op123,                      103, 123, 102, 99,  Routine,   false, Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, int16_t value, int32_t value2, int32_t* out), (typeId, instance, value, value2, out)) \
    X(AddOfflineFrameCount,       104, 124, 103, 100, Routine,   false, Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, int32_t* frames), (typeId, instance, frames)) \
    X(RenderBlock,                105, 125, 104, 101, Routine,   false, From100, Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, int32_t* frames), (typeId, instance, frames)) \
    X(GetControlNameByID,         108, 116, 95,  125, Routine,   false, Always,  GroupProcess, Own,      int32_t,  (uint32_t typeId, int32_t instance, int32_t index, uint8_t* text), (typeId, instance, index, text)) \
    X(GetControlDefaultValue,     109, 138, 117, 49,  Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t index, int32_t* value), (typeId, instance, index, value)) \
    X(GetChangeCount,             110, 102, 86,  83,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t* changeCount), (typeId, instance, changeCount)) \
    X(SetTimeCodeInfo,            111, 17,  -1,  -1,  Routine,   true,  Always,  Group,        Own,      int32_t,  (SFicTimeCodeInfo* info), ()) \
    X(Reserved112,                112, -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t, intptr_t, intptr_t), ()) \
    X(Reserved113,                113, -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t, intptr_t, intptr_t, intptr_t), ()) \
    X(Reserved114,                114, -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t, intptr_t, intptr_t, intptr_t), ()) \
    X(Reserved115,                115, -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t, intptr_t, intptr_t), ()) \
    X(Reserved116,                116, -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t, intptr_t, intptr_t, intptr_t), ()) \
    X(Reserved117,                117, -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t, intptr_t, intptr_t, intptr_t), ()) \
    X(Reserved118,                118, -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t, intptr_t, intptr_t), ()) \
    X(Reserved119,                119, -1,  -1,  -1,  Answer0,   false, Always,  None,         Own,      int32_t,  (intptr_t, intptr_t, intptr_t), ()) \
    X(GetPageCount,               120, 67,  53,  55,  Routine,   false, Always,  ProcessOr0,   Zero,     int32_t,  (uint32_t typeId, int32_t instance, uint32_t tableType, int16_t controlsPerPage), (typeId, instance, tableType, controlsPerPage)) \
    X(GetPageTableEntry,          121, 68,  54,  56,  Routine,   false, Always,  ProcessOr0,   Zero,     int32_t,  (int32_t typeId, int32_t instance, uint32_t tableType, int16_t controlsPerPage, int16_t page, int16_t position), (typeId, instance, tableType, controlsPerPage, page, position)) \
    X(SetTypeKind,                122, 141, -1,  -1,  Routine,   true,  Always,  Group,        Own,      int32_t,  (int32_t first, int32_t second), ()) \
    X(Op142,                      123, 142, -1,  -1,  Routine,   true,  Always,  Group,        Zero,     int32_t,  (uint32_t, int32_t, int32_t, SASPRegion*), ()) \
    X(Op143,                      124, 143, -1,  -1,  Routine,   true,  Always,  Group,        Zero,     int32_t,  (uint32_t, int32_t, int32_t, SASPRegion*), ()) \
    X(SetProcessWord,             125, 16,  -1,  -1,  Routine,   true,  Always,  Group,        Zero,     int32_t,  (int32_t processWord), (processWord)) \
    X(GetControlHighlight,        126, 133, 112, 119, Routine,   true,  Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, int32_t index, int16_t* on, int16_t* colour), (typeId, instance, index, on, colour)) \
    X(SetControlHighlight,        127, 134, 113, 120, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t index, int16_t on, int16_t colour), (typeId, instance, index, on, colour)) \
    X(CompareChunk,               128, 99,  83,  82,  Routine,   false, Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, SFicPlugInChunk* chunk, uint8_t* equal), (typeId, instance, chunk, equal)) \
    X(HasPageLayout,              129, 69,  55,  57,  Routine,   false, Always,  ProcessOr0,   Zero,     int32_t,  (uint32_t typeId, int32_t instance, uint32_t tableType, int16_t controlsPerPage), (typeId, instance, tableType, controlsPerPage)) \
    X(Op144,                      130, 144, 125, 128, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value), (typeId, instance, value)) \
    X(GetControlNameWithLimit,    131, 61,  47,  44,  Routine,   false, Always,  Process,      Own,      int32_t,  (int32_t typeId, int32_t instance, int32_t index, char* name, int32_t maxLength, uint32_t type, int16_t* out), (typeId, instance, index, name, maxLength, type, out)) \
    X(GetBypassControlIndex,      132, 57,  43,  37,  Routine,   false, Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t* controlIndex), (typeId, instance, controlIndex)) \
    X(Op77,                       133, 77,  63,  -1,  Routine,   true,  Always,  Type,         Zero,     int32_t,  (uint32_t typeId, int32_t instance, uint32_t value, uint32_t value2, int32_t* out), (typeId, instance, value, value2, out)) \
    X(GetGestalt21,               134, 78,  61,  -1,  Routine,   true,  Always,  Type,         Zero,     int32_t,  (uint32_t typeId, int32_t instance, uint32_t* gestaltAnswer), (typeId, instance, gestaltAnswer)) \
    X(QueryTypeFeature,           135, 79,  62,  61,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, uint32_t featureMask, uint32_t* bypassIndex), (typeId, instance, featureMask, bypassIndex)) \
    X(Op47,                       136, 47,  -1,  -1,  Routine,   false, Always,  Group,        Own,      int32_t,  (int16_t, int32_t*, int32_t, uint32_t*), ()) \
    X(GetDefaultTriple,           137, 22,  21,  -1,  Routine,   true,  Always,  Type,         Own,      int32_t,  (uint32_t typeId, int32_t instance, SFicPlugInStemFormats* formats), (typeId, instance, formats)) \
    X(FindMatchingEffectType,     138, 104, -1,  -1,  Routine,   false, Always,  Group,        Own,      int32_t,  (SFicPlugInSpec*, int32_t, int32_t, int32_t, int32_t, int32_t), ()) \
    X(SetHostRecord,              139, 150, 128, 131, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, SFicPlugInSpec* record), (typeId, instance, record)) \
    X(GetHostRecord,              140, 151, 127, 130, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, SFicPlugInSpec* record), (typeId, instance, record)) \
    X(Op152,                      141, 152, 129, 132, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, SFicPlugInSpec* spec, int32_t value, int32_t* out), (typeId, instance, spec, value, out)) \
    X(Op153,                      142, 153, 130, 133, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, SFicPlugInSpec* spec, int32_t value, int32_t* out), (typeId, instance, spec, value, out)) \
    X(Op154,                      143, 154, 131, 134, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, uint8_t value2), (typeId, instance, value, value2)) \
    X(Op30,                       144, 30,  28,  148, Routine,   true,  From100, Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance), (typeId, instance)) \
    X(GetShortValueAsLong,        145, 112, 92,  90,  Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t* value), (typeId, instance, value)) \
    X(GetMeterOrientation,        146, 83,  67,  65,  Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t meterIndex, int32_t* orientation), (typeId, instance, meterIndex, orientation)) \
    X(GetNumMetersOfType,         147, 84,  68,  66,  Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t meterType, int32_t* meterCount), (typeId, instance, meterType, meterCount)) \
    X(GetMeterIndexOfType,        148, 85,  69,  67,  Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, int32_t meterType, int32_t nth, int32_t* meterIndex), (typeId, instance, meterType, nth, meterIndex)) \
    X(GetClip,                    149, 86,  70,  68,  Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, uint8_t* clipped), (typeId, instance, clipped)) \
    X(ClearClips,                 150, 87,  71,  69,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance), (typeId, instance)) \
    X(Op155,                      151, 155, 132, 138, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, int32_t value2), (typeId, instance, value, value2)) \
    X(Op156,                      152, 156, 133, 139, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, int32_t* out), (typeId, instance, value, out)) \
    X(Op157,                      153, 157, 134, 140, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t* out), (typeId, instance, out)) \
    X(Op158,                      154, 158, 135, 141, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, int32_t value2), (typeId, instance, value, value2)) \
    X(Op159,                      155, 159, 136, 142, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, int32_t* out), (typeId, instance, value, out)) \
    X(Op139,                      156, 139, 118, 51,  Routine,   true,  Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, int32_t value, int32_t value2, int32_t value3, int32_t* out), (typeId, instance, value, value2, value3, out)) \
    X(Op160,                      157, 160, 137, 143, Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, uint8_t value2), (typeId, instance, value, value2)) \
    X(GetAOSInfoCount,            158, 161, 138, 135, Routine,   true,  Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, int32_t* count), (typeId, instance, count)) \
    X(GetAOSInfo,                 159, 162, 139, 136, Routine,   true,  Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, int32_t index, SFicPlugInStemInfo* info), (typeId, instance, index, info)) \
    X(Op88,                       160, 88,  72,  71,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, int32_t value2, uint8_t value3), (typeId, instance, value, value2, value3)) \
    X(Op89,                       161, 89,  73,  72,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, uint8_t* out), (typeId, instance, out)) \
    X(Op90,                       162, 90,  74,  73,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, void* data, uint8_t* out), (typeId, instance, value, data, out)) \
    X(Op91,                       163, 91,  75,  74,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance), (typeId, instance)) \
    X(Op92,                       164, 92,  76,  75,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, int32_t value, int32_t value2), (typeId, instance, value, value2)) \
    X(Op100,                      165, 100, 84,  84,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, char* text), (typeId, instance, text)) \
    X(Op70,                       166, 70,  56,  -1,  Routine,   true,  Always,  Type,         Own,      int32_t,  (uint32_t typeId, int32_t instance, char* text, int32_t* out), (typeId, instance, text, out)) \
    X(Op71,                       167, 71,  57,  -1,  Routine,   true,  Always,  Type,         Own,      int32_t,  (uint32_t typeId, int32_t instance, int32_t* out), (typeId, instance, out)) \
    X(Op163,                      168, 163, 140, 144, Routine,   true,  Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, void* data), (typeId, instance, data)) \
    X(Op164,                      169, 164, 141, 145, Routine,   true,  Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, SFileList* out, SFileList* out2), (typeId, instance, out, out2)) \
    X(Op165,                      170, 165, 142, 146, Routine,   true,  Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance, SFileList* out, SFileList* out2, uint8_t value), (typeId, instance, out, out2, value)) \
    X(Op101,                      171, 101, 85,  85,  Routine,   true,  Always,  Process,      Zero,     int32_t,  (uint32_t typeId, int32_t instance, void* data), (typeId, instance, data)) \
    X(GetAggregateUnknown,        172, 167, 144, 137, Routine,   true,  Always,  Process,      ZeroLast, int32_t,  (uint32_t typeId, int32_t instance, IACFUnknown** unknown), (typeId, instance, unknown)) \
    X(Op166,                      173, 166, 143, 147, Routine,   true,  Always,  Process,      Own,      int32_t,  (uint32_t typeId, int32_t instance), (typeId, instance))
// clang-format on

/** Pastes `Chain` onto one of these to keep `...` only for rows of that kind. */
#define KG_OP_KEEP(...) __VA_ARGS__
// Expands to nothing, whatever the parenthesized text after it holds, commas included, since its
// parameter is variadic: KG_OP_DROP(int32_t Op25();) leaves no tokens. The tables below name KEEP
// or DROP without calling them, so the text written after the pasted name becomes the argument.
#define KG_OP_DROP(...)

/** Rows with a group operation. */
#define KG_OP_IN_GROUP_None KG_OP_DROP
// Group rows, such as GetName, SetSampleRate, OpenProcess and SetHostCallback, are answered by the
// group, so they keep a group declaration; their body comes from the Default column through
// KG_OP_BODY_.
#define KG_OP_IN_GROUP_Group KG_OP_KEEP
// GetPlugInIds is the only Abstract row; it keeps its group declaration, which KG_OP_PURE_Abstract
// makes pure, and its Args column is () since neither forwarder table keeps it.
#define KG_OP_IN_GROUP_Abstract KG_OP_KEEP
// Type rows, among them GetInputChannels, Op24, Op12, GetTypeWord and GetDefaultTriple, have a
// group operation and a type position, and every one of them has -1 for the process; the type
// answers them.
#define KG_OP_IN_GROUP_Type KG_OP_KEEP
// Process rows, the largest set, from Draw and MouseDown through the chunk, meter and highlight
// operations, each carry a position at all three levels, and both forwarder tables below keep
// them.
#define KG_OP_IN_GROUP_Process KG_OP_KEEP
// ProcessOr0 rows are Op65, Op66, GetPageCount, GetPageTableEntry and HasPageLayout. Op65 and Op66
// are Value rows with intptr_t results, so the 0 given without a process reaches the host as a
// null pointer.
#define KG_OP_IN_GROUP_ProcessOr0 KG_OP_KEEP
// DoIdle is the only ProcessRun row; it is kept at all three levels like a Process row, with
// process position 3, and differs only in the answer the type gives.
#define KG_OP_IN_GROUP_ProcessRun KG_OP_KEEP
// View rows are GetViewSize, ConnectControlViews and SetViewPosition; each keeps a group
// declaration because the group's own default runs before the type is reached.
// ConnectControlViews, with Notify From99, brackets the host lock only from level 99.
#define KG_OP_IN_GROUP_View KG_OP_KEEP
// GetControlNameByID is the only GroupProcess row, with Default Own; its group operation is kept
// here, it is left out of CProcessGroup's forwarders and kept in CProcessType's.
#define KG_OP_IN_GROUP_GroupProcess KG_OP_KEEP

/** `= 0` for a group operation without a default. */
#define KG_OP_PURE_None
#define KG_OP_PURE_Group
// Only an Abstract row is declared pure; each other PURE_ entry expands to nothing.
// KG_OP_PURE_None exists so that pasting any Chain value names a defined macro.
#define KG_OP_PURE_Abstract = 0
#define KG_OP_PURE_Type
#define KG_OP_PURE_Process
#define KG_OP_PURE_ProcessOr0
#define KG_OP_PURE_ProcessRun
#define KG_OP_PURE_View
#define KG_OP_PURE_GroupProcess

/** Rows that `CProcessGroup` passes to the type. */
#define KG_OP_GROUP_FORWARDS_None KG_OP_DROP
// Group rows end in the group, so CProcessGroup writes no forwarder for them even when the row
// lists a type position, as GetName (14) and Gestalt (94) do.
#define KG_OP_GROUP_FORWARDS_Group KG_OP_DROP
// The Abstract row, GetPlugInIds, is answered by each concrete group and has no type position (-1)
// to reach.
#define KG_OP_GROUP_FORWARDS_Abstract KG_OP_DROP
// Type rows go to the type of the call's type id, landing at the row's Type column; Op24, group
// position 24, lands at type position 8.
#define KG_OP_GROUP_FORWARDS_Type KG_OP_KEEP
// Process rows pass through the type on their way down, so the group forwards them exactly as it
// forwards Type rows; KG_OP_TYPE_FORWARDS_Process then carries them on.
#define KG_OP_GROUP_FORWARDS_Process KG_OP_KEEP
// ProcessOr0 rows follow the same path; the 0 for a missing process is given at the type, not
// here.
#define KG_OP_GROUP_FORWARDS_ProcessOr0 KG_OP_KEEP
// DoIdle is forwarded like a Process row; the type, not the group, turns the process's run into an
// answer of 0.
#define KG_OP_GROUP_FORWARDS_ProcessRun KG_OP_KEEP
// The forwarder is kept for View rows even though the group's own default runs first.
#define KG_OP_GROUP_FORWARDS_View KG_OP_KEEP
// GetControlNameByID gets no CProcessGroup forwarder: the group answers it with its own code,
// which reaches the process through the type's forwarder kept below.
#define KG_OP_GROUP_FORWARDS_GroupProcess KG_OP_DROP

/** Rows that `CProcessType` passes to the process. */
#define KG_OP_TYPE_FORWARDS_None KG_OP_DROP
// None rows have no group operation, so there is nothing for a type to pass on; each of them has
// -1 at every level.
#define KG_OP_TYPE_FORWARDS_Group KG_OP_DROP
// Group rows stop at the group, so no type forwarder is written, even for a row such as GetName
// that lists type position 14 but process position -1.
#define KG_OP_TYPE_FORWARDS_Abstract KG_OP_DROP
// The Abstract row has neither a type nor a process position.
#define KG_OP_TYPE_FORWARDS_Type KG_OP_DROP
// Type rows end at the type, which answers them; every Type row has process position -1, so there
// is no process slot to reach.
#define KG_OP_TYPE_FORWARDS_Process KG_OP_KEEP
// Process rows are passed on to the process of the instance index, at the row's Process column;
// Draw, for example, goes from group position 4 to type position 5 and process position 5.
#define KG_OP_TYPE_FORWARDS_ProcessOr0 KG_OP_KEEP
// ProcessOr0 rows reach the process the same way; GetPageCount, for example, goes from type
// position 53 to process position 55.
#define KG_OP_TYPE_FORWARDS_ProcessRun KG_OP_KEEP
// DoIdle reaches the process at position 3, lower than its type position 9, as each of the three
// tables numbers its operations on its own.
#define KG_OP_TYPE_FORWARDS_View KG_OP_KEEP
// GetControlNameByID is kept here though dropped from the group's forwarders: the group's own code
// calls this type forwarder, which reaches process position 125.
#define KG_OP_TYPE_FORWARDS_GroupProcess KG_OP_KEEP

/** The group interface's body of an operation: `{ return 0; }` for `Zero`
 *  (the arguments are passed to `AnswerZero`, which ignores them, so the
 *  named parameters count as used), the same after clearing the out
 *  argument for `ZeroLast`; a declaration only for `Own`. */
#define KG_OP_BODY_Zero(Args)                                                                                          \
    {                                                                                                                  \
        return AnswerZero Args;                                                                                        \
    }
// Args is a parenthesized list, so "AnswerZeroClearingLast Args" is a call: for GetNumControls it
// becomes AnswerZeroClearingLast (typeId, instance, count), storing 0 in *count. Every ZeroLast
// row ends its Args with a pointer and none has an empty list, which this body needs in order to
// compile.
#define KG_OP_BODY_ZeroLast(Args)                                                                                      \
    {                                                                                                                  \
        return AnswerZeroClearingLast Args;                                                                            \
    }
// Own gives a bare semicolon: the interface only declares the operation and ignores Args, so rows
// such as SetSampleRate, IsOutputFree and Gestalt need a body written elsewhere.
#define KG_OP_BODY_Own(Args) ;

/** 0, after writing 0 through the last argument (an out pointer). */
template <typename... Values>
int32_t AnswerZeroClearingLast(Values... values)
{
    *std::get<sizeof...(Values) - 1>(std::tie(values...)) = 0;
    // std::tie makes a tuple of references to the copied arguments, and the index
    // sizeof...(Values) - 1 picks the last; writing through that pointer copy reaches the caller's
    // object. The pointer is written without a null check, and a call with no arguments does not
    // compile. A char* comes back as an empty string, a void** as null.
    return 0;
}

/** 0, whatever the arguments. */
template <typename... Values>
constexpr int32_t AnswerZero(const Values&...)
{
    // Each argument binds by const reference, so any row's types, Point or EventRecord* alike, are
    // accepted without a copy; an empty Args list, as in Op25 or Op27, makes the call AnswerZero()
    // and it still answers 0.
    return 0;
}

/** A parameter or argument list without its first entry / as a tail after
 *  its first two entries (empty, or a comma and the rest). */
#define KG_OP_AFTER_FIRST(first, ...) (__VA_ARGS__)
// KG_OP_AFTER_SECOND(typeId, instance, event, handled) gives ", event, handled" and
// KG_OP_AFTER_SECOND(typeId, instance) gives nothing, because __VA_OPT__ emits the comma only when
// entries remain, so the tail can follow other arguments without a stray comma. At least two
// entries are needed, so lists such as (value) or () do not fit. KG_OP_AFTER_FIRST keeps the
// parentheses instead: typeId, instance, rect becomes (instance, rect).
#define KG_OP_AFTER_SECOND(first, second, ...) __VA_OPT__(, ) __VA_ARGS__
// Written before a parenthesized column, KG_OP_UNPAREN (uint32_t typeId, int32_t instance) yields
// uint32_t typeId, int32_t instance, letting a Params or Args list be spliced into a longer list;
// for () it yields nothing.
#define KG_OP_UNPAREN(...) __VA_ARGS__
