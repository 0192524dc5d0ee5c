/*
 * Keeps each port in its owner's input or output list, and in the object tracker, from
 * construction to destruction. It holds a connection word the host sets and publishes itself as a
 * three-item message.
 */
#include "CPlugInPort.h"

#include "CPlugIn.h"
#include "MessageStream.h"
#include "ObjectTracker.h"

CPlugInPort::CPlugInPort(CPlugIn* ownerIn, int32_t numberIn, bool inputIn)
    : owner(ownerIn), number(numberIn), input(inputIn)
{
    KeyedObjectList& list = input ? owner->Inputs() : owner->Outputs();
    // Number 0 means the next in line and is counted before this port is added: with three inputs
    // already listed, the new one becomes 4.
    if (number == 0)
        number = list.GetCount() + 1;
    list.Add(this);
    RegisterTrackedObject(this, input ? kTrackedInputPort : kTrackedOutputPort);
}

CPlugInPort::~CPlugInPort()
{
    (input ? owner->Inputs() : owner->Outputs()).Remove(this);
    UnregisterTrackedObject(this);
}

int32_t CPlugInPort::Connect(intptr_t value)
{
    connection = value;
    return 0;
}

int32_t CPlugInPort::Disconnect()
{
    connection = 0;
    return 0;
}

int16_t CPlugInPort::Publish()
{
    MessageStream message;
    message.Write(1).Write(owner).Write(intptr_t(number));
    return PublishTrackedObject(this, message);
}
