#pragma once
// The host engine library's entry points as the plug-in library calls them.
// Statuses are signed 16-bit host codes, 0 = success. Values that the host
// keeps in 32-bit words but that carry addresses (gestalt answers, listener
// task values, DirectMIDI references) are pointer-sized here.
#include "hostlibs/FicSDSToken.h"

#include <cstdint>

/** An object of the host's messaging server (the server itself, an object, a
 *  listener). */
struct FicObject;
/** Handle of a messaging object; null means none. */
using FicObjectRef = FicObject*;

/** Feature probe: writes the answer for a four-character selector and
 *  answers 0 when the host knows the selector (the answer is left alone
 *  otherwise). Any thread. */
int16_t FicGestalt(uint32_t selector, intptr_t* answer);

/** Whether the host's messaging server runs. [main thread] */
bool FicIsAlive();
/** A new messaging server, or null. [main thread] */
FicObjectRef FicNewServer();
/** The type number of a standard object type of the server (57 the group's
 *  object, 56 a listener); 0 for an unknown server. [main thread] */
int32_t FicFindStandardType(FicObjectRef server, int32_t standardType);
/** A new object of a type on a server, or null. [main thread] */
FicObjectRef FicNewObject(FicObjectRef server, int32_t type);
/** Deletes an object or a server; null is ignored. [main thread] */
void FicDelete(FicObjectRef object);

/** Reserves a name under a parent name id (0 = the root) and writes its id. */
int16_t FicSDSReserveName(int32_t parentId, const char* name, int32_t* id);
/** Writes the id of a reserved name under a parent (the empty name under 0
 *  is the root). */
int16_t FicSDSGetNameId(int32_t parentId, const char* name, int32_t* id);
/** Frees a name: (id, null) frees the name with that id, (parent, name) the
 *  name under that parent. */
int16_t FicSDSFreeName(int32_t parentOrId, const char* name);

/** Listener set-up, one value each. */
int16_t FicSDSSetListenerName(FicObjectRef listener, intptr_t value);
int16_t FicSDSSetListenerType(FicObjectRef listener, intptr_t value);
int16_t FicSDSSetListenerSubType(FicObjectRef listener, intptr_t value);
int16_t FicSDSSetListenerGoal(FicObjectRef listener, intptr_t value);
int16_t FicSDSSetListenerCriticalFlag(FicObjectRef listener, intptr_t value);
int16_t FicSDSSetListenerLatestFlag(FicObjectRef listener, intptr_t value);
int16_t FicSDSSetListenerTaskVal(FicObjectRef listener, intptr_t value);
int16_t FicSDSSetListenerTask(FicObjectRef listener, intptr_t value);
int16_t FicSDSSetListenerProtocol(FicObjectRef listener, intptr_t value);
int16_t FicSDSSetListenerManufacturer(FicObjectRef listener, intptr_t value);

/** Takes the next token waiting for an object: writes it, its task value and
 *  an extra word, and answers it; null (and nothing written but a null
 *  token) when none waits. Each token taken is handed back with
 *  `FicSDSDoneWithToken`. [main thread] */
FicSDSToken* FicSDSGetTokenAndTaskVal(FicObjectRef object, FicSDSToken** token, intptr_t* taskValue, int32_t* extra);
/** Sends a token (the server keeps a copy). */
int16_t FicSDSDispatchToken(const FicSDSToken* token);
/** Hands back a token taken with `FicSDSGetTokenAndTaskVal`. */
int16_t FicSDSDoneWithToken(FicSDSToken* token);
/** Lets the host's messaging personality run once. */
void FicPersonalityDoIdle();

/** Connection protocol. [main thread] */
int16_t FicPrepareForConnectionsStatus(int32_t reserved);
int16_t FicPrepareForConnections(int32_t begin, int32_t flag);
int16_t FicReactivateTalker(intptr_t a, intptr_t b);
int16_t FicDeactivateTalker(intptr_t a, intptr_t b);
int16_t FicReactivateListener(intptr_t a, intptr_t b);
int16_t FicDeactivateListener(intptr_t a, intptr_t b);
/** Fills a plug-in description record (its first 12 bytes receive the
 *  three codes; the rest is the host's). */
int16_t FicCreatePlugInSpec(uint32_t manufacturer, uint32_t product, uint32_t plugIn, void* spec);
/** Registers a DirectMIDI client at a node; on success the host writes a
 *  non-zero client reference into the first word of `reference` (a pointer
 *  to the client record). */
int16_t FicRegisterDirectMIDIClient(int32_t node, void* spec, intptr_t reference, intptr_t flags);
int16_t FicUnRegisterDirectMIDIClient(int32_t node);
