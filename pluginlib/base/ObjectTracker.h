#pragma once
// The host's object tracker: told of every library object the host may reach.
// [main thread]
#include <cstdint>

struct ComponentRecord;

/** The tracker interface the host hands over (host request 18): the library
 *  registers every object the host may reach by kind, unregisters it when it
 *  goes, and publishes state messages of pointer-sized words. The host
 *  implements it; the library only calls it. */
class ObjectTracker {
public:
    /** Host request that hands over the tracker: the request block is the
     *  address of the library's `ObjectTracker*` place. */
    static constexpr int16_t kRequest = 18;

    virtual int16_t Register(void* object, int16_t kind) = 0;
    virtual int16_t Unregister(void* object) = 0;
    /** `message` holds `count` words (numbers and object pointers alike). */
    virtual int16_t Publish(void* object, const intptr_t* message, int32_t count) = 0;

protected:
    ~ObjectTracker() = default;
};

/** The host callback the tracker is asked of: (request, component, data); for
 *  request 18 the data is the address of the tracker's place. */
using TrackerHostCallback = int16_t (*)(int16_t request, ComponentRecord* component, char** data);

/** Installs the host callback (the process group interface does so when the
 *  host hands it over); a different callback lets the library ask again. */
void SetTrackerHostCallback(TrackerHostCallback callback);
/** Forgets the tracker, the callback and any earlier refusal (for tests). */
void ResetObjectTracker();

/** Kinds of tracked objects. */
inline constexpr int16_t kTrackedGroup = 1;
inline constexpr int16_t kTrackedType = 2;
inline constexpr int16_t kTrackedPlugIn = 3;
inline constexpr int16_t kTrackedInputPort = 4;
inline constexpr int16_t kTrackedOutputPort = 5;
inline constexpr int16_t kTrackedControl = 6;
inline constexpr int16_t kTrackedWorker = 7;
inline constexpr int16_t kTrackedCustomData = 8;

/** Each calls the tracker; without one, 0 and nothing done. The tracker is
 *  asked of the host at most once. */
int16_t RegisterTrackedObject(void* object, int16_t kind);
int16_t UnregisterTrackedObject(void* object);
int16_t PublishTrackedObject(void* object, const intptr_t* message, int32_t count);
class MessageStream;
/** Publishes a finished stream's words. */
int16_t PublishTrackedObject(void* object, MessageStream& message);
/** The tracker when the host has handed one over (asked for here), else null. */
ObjectTracker* GetObjectTracker();

/** The host lock service ('pisi'), asked until the host answers once. */
intptr_t GestaltPisi();
/** Forgets the kept answer (for tests). */
void ResetGestaltPisi();
