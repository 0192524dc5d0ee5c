/*
 * Ties a render routine and an instance name to an owning plug-in, and joins the owner's worker
 * list and the object tracker for its lifetime.
 */
#include "CPlugInWorker.h"

#include "CPlugIn.h"
#include "MessageStream.h"
#include "ObjectTracker.h"

CPlugInWorker::CPlugInWorker(CPlugIn* ownerIn, PlugInRenderRoutine routineIn, const char* nameIn)
    : owner(ownerIn), routine(routineIn), name(nameIn)
{
    owner->Workers().Add(this);
    RegisterTrackedObject(this, kTrackedWorker);
}

CPlugInWorker::~CPlugInWorker()
{
    owner->Workers().Remove(this);
    UnregisterTrackedObject(this);
}

int16_t CPlugInWorker::Publish()
{
    MessageStream message;
    // The order is fixed: tag 1, the routine's address, 4, the four lists, then the name pointer
    // and the reserved zero. Changing the order changes the published layout.
    message.Write(1).Write(reinterpret_cast<intptr_t>(routine)).Write(4);
    customData.WriteTo(message);
    inputs.WriteTo(message);
    outputs.WriteTo(message);
    others.WriteTo(message);
    message.Write(name).Write(intptr_t(reserved));
    return PublishTrackedObject(this, message);
}
