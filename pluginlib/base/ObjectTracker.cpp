/*
 * Keeps the host's tracker, the host callback and the 'pisi' answer in module-level state.
 * GetObjectTracker asks the installed callback at most once, caching either the tracker it hands
 * over or the refusal, and the Register, Unregister and Publish wrappers all go through it,
 * answering 0 without a tracker. Installing a different callback clears both caches, so the next
 * call asks again.
 */
#include "ObjectTracker.h"

#include "MessageStream.h"
#include "hostlibs/Dae.h"
#include "platform/FourCC.h"

namespace {

TrackerHostCallback hostCallback = nullptr;
ObjectTracker* tracker = nullptr;
bool gaveUp = false;
intptr_t pisi = 0;

} // namespace

ObjectTracker* GetObjectTracker()
{
    if (tracker)
        return tracker;
    if (!hostCallback || gaveUp)
        return nullptr;
    ObjectTracker* place = nullptr;
    // The host writes the tracker's address into `place` through the data argument; a non-zero
    // result or a null place counts as a refusal.
    const int16_t result = hostCallback(ObjectTracker::kRequest, nullptr, reinterpret_cast<char**>(&place));
    if (result != 0 || !place) {
        gaveUp = true;
        return nullptr;
    }
    return tracker = place;
}

void SetTrackerHostCallback(TrackerHostCallback callback)
{
    if (callback == hostCallback)
        return;
    hostCallback = callback;
    tracker = nullptr;
    gaveUp = false;
}

void ResetObjectTracker()
{
    hostCallback = nullptr;
    tracker = nullptr;
    gaveUp = false;
}

int16_t RegisterTrackedObject(void* object, int16_t kind)
{
    ObjectTracker* t = GetObjectTracker();
    return t ? t->Register(object, kind) : 0;
}

int16_t UnregisterTrackedObject(void* object)
{
    ObjectTracker* t = GetObjectTracker();
    return t ? t->Unregister(object) : 0;
}

int16_t PublishTrackedObject(void* object, const intptr_t* message, int32_t count)
{
    ObjectTracker* t = GetObjectTracker();
    return t ? t->Publish(object, message, count) : 0;
}

int16_t PublishTrackedObject(void* object, MessageStream& message)
{
    const intptr_t* words = message.Finish();
    return PublishTrackedObject(object, words, int32_t(message.Count()));
}

intptr_t GestaltPisi()
{
    // Zero doubles as "not yet answered", so a failed call or a zero answer is asked again on the
    // next call.
    if (pisi == 0) {
        intptr_t answer = 0;
        if (FicGestalt(kg::FourCC("pisi"), &answer) == 0)
            pisi = answer;
    }
    return pisi;
}

void ResetGestaltPisi()
{
    pisi = 0;
}
