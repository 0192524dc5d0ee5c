#include "ObjectTracker.h"

#include "hostlibs/Dae.h"
#include "platform/FourCC.h"

namespace {

TrackerHostCallback hostCallback = nullptr;
ObjectTracker* tracker = nullptr;
bool gaveUp = false;
intptr_t pisi = 0;

ObjectTracker* GetTracker()
{
    if (tracker)
        return tracker;
    if (!hostCallback || gaveUp)
        return nullptr;
    ObjectTracker* place = nullptr;
    const int16_t result = hostCallback(18, nullptr, reinterpret_cast<char**>(&place));
    if (result != 0 || !place) {
        gaveUp = true;
        return nullptr;
    }
    return tracker = place;
}

} // namespace

void SetTrackerHostCallback(TrackerHostCallback callback)
{
    hostCallback = callback;
}

void ResetObjectTracker()
{
    hostCallback = nullptr;
    tracker = nullptr;
    gaveUp = false;
}

int16_t RegisterTrackedObject(void* object, int16_t kind)
{
    ObjectTracker* t = GetTracker();
    return t ? t->Register(object, kind) : 0;
}

int16_t UnregisterTrackedObject(void* object)
{
    ObjectTracker* t = GetTracker();
    return t ? t->Unregister(object) : 0;
}

int16_t PublishTrackedObject(void* object, const intptr_t* message)
{
    ObjectTracker* t = GetTracker();
    return t ? t->Publish(object, message) : 0;
}

intptr_t GestaltPisi()
{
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
