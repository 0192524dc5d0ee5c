/*
 * Holds a plug-in description: five id words, lists of input and output ports, controls and
 * workers, and the plug-in type that supplies defaults. Position lookups fall back to the type's
 * default port, control or user interface, and throw CDAEError with kNoBlock when there is no
 * type. Port counts change only where the CanChange hooks allow, and a successful count change
 * ends by publishing state. PublishState frames the ports, the workers, the workers' custom data
 * and the description record between begin and end boundary messages to the object tracker.
 */
#include "CPlugIn.h"

#include <cstring>
#include <new>

#include "CDAEError.h"
#include "CPlugInInput.h"
#include "CPlugInOutput.h"
#include "CPlugInWorker.h"
#include "CPlugInData.h"
#include "CPlugInType.h"
#include "LibraryErrorCodes.h"
#include "MessageStream.h"
#include "ObjectTracker.h"

namespace {
// The identity words of a plug-in description record: manufacturer,
// product, plug-in id and the two words after them.
constexpr int kRecordIdentityOffset = 32;
// Op60 clears bytes 32 up to, but not including, 52: twenty bytes, or five 4-byte words.
constexpr int kRecordIdentityEnd = 52;
} // namespace

CPlugIn::CPlugIn(const intptr_t idRecord[5], CPlugInType* typeIn) : type(typeIn)
{
    // Copies all five intptr_t words, so the caller's record must hold five.
    std::memcpy(id, idRecord, sizeof id);
    RegisterTrackedObject(this, kTrackedPlugIn);
}

CPlugIn::~CPlugIn()
{
    // A port leaves the list in its destructor.
    while (auto* port = static_cast<CPlugInPort*>(inputs.GetNth(1)))
        delete port;
    // Position 1 is read again on each pass; the loop ends once the list yields null, as in the
    // input loop above.
    while (auto* port = static_cast<CPlugInPort*>(outputs.GetNth(1)))
        delete port;
    // Unregistering comes only after every listed port is gone.
    UnregisterTrackedObject(this);
}

void CPlugIn::GetID(intptr_t out[5]) const
{
    std::memcpy(out, id, sizeof id);
}

int32_t CPlugIn::GetInputCount() const
{
    return inputs.GetCount();
}

int32_t CPlugIn::GetOutputCount() const
{
    return outputs.GetCount();
}

int32_t CPlugIn::GetControlCount() const
{
    return controls.GetCount();
}

CPlugInPort* CPlugIn::GetInput(int32_t n)
{
    // Positions are 1-based; when GetNth yields null, the default port is returned, which throws
    // if there is no type.
    if (void* port = inputs.GetNth(n))
        return static_cast<CPlugInPort*>(port);
    return GetDefaultPort();
}

CPlugInPort* CPlugIn::GetOutput(int32_t n)
{
    if (void* port = outputs.GetNth(n))
        return static_cast<CPlugInPort*>(port);
    return GetDefaultPort();
}

void* CPlugIn::GetControl(int32_t n)
{
    if (void* control = controls.GetNth(n))
        return control;
    return GetDefaultControl();
}

void* CPlugIn::GetUserInterface()
{
    // The described plug-ins of this library carry no user interface of
    // their own.
    return GetDefaultUserInterface();
}

// A description built without a type (the render bridge's) has no defaults.
CPlugInPort* CPlugIn::GetDefaultPort()
{
    if (type == nullptr)
        throw CDAEError(LibraryError::kNoBlock);
    return &type->DefaultPort();
}

void* CPlugIn::GetDefaultControl()
{
    if (type == nullptr)
        throw CDAEError(LibraryError::kNoBlock);
    return &type->DefaultControl();
}

void* CPlugIn::GetDefaultUserInterface()
{
    if (type == nullptr)
        throw CDAEError(LibraryError::kNoBlock);
    return &type->DefaultUserInterface();
}

int32_t CPlugIn::Op60(uint8_t* record)
{
    std::memset(record + kRecordIdentityOffset, 0, kRecordIdentityEnd - kRecordIdentityOffset);
    return 0;
}

int32_t CPlugIn::Op61(int32_t* out)
{
    *out = 0;
    return LibraryError::kNotAvailable;
}

CPlugInPort* CPlugIn::CreateInput(int32_t number)
{
    return new (std::nothrow) CPlugInInput(this, number);
}

CPlugInPort* CPlugIn::CreateOutput(int32_t number)
{
    return new (std::nothrow) CPlugInOutput(this, number);
}

int32_t CPlugIn::SetInputCount(int32_t n)
{
    return ChangePortCount(n, true);
}

int32_t CPlugIn::SetOutputCount(int32_t n)
{
    return ChangePortCount(n, false);
}

int32_t CPlugIn::ChangePortCount(int32_t n, bool input)
{
    // A negative count returns 0 without changing or publishing anything.
    if (n < 0)
        return 0;
    KeyedObjectList& list = input ? inputs : outputs;
    const int32_t current = list.GetCount();
    const int32_t d = n - current;
    // Permission is needed only for a real change. Asking for the current count, e.g. 2 ports for
    // 2, skips the check and still publishes.
    if (d != 0 && !(input ? CanChangeInputCount() : CanChangeOutputCount()))
        return input ? LibraryError::kInputCountFixed : LibraryError::kOutputCountFixed;
    if (d > 0) {
        // New ports are numbered on from the current count, e.g. going from 2 to 4 creates ports 3
        // and 4. A failed creation returns kPortNotCreated, keeps the ports made so far and
        // publishes nothing.
        for (int32_t number = current + 1; number <= n; ++number) {
            CPlugInPort* port = input ? CreateInput(number) : CreateOutput(number);
            if (port == nullptr)
                return LibraryError::kPortNotCreated;
            list.Add(port);
        }
    } else if (d < 0) {
        // Ports are removed from the end, e.g. going from 4 to 2 deletes position 4 and then 3;
        // each port is taken off the list before it is deleted.
        for (int32_t position = current; position > n; --position) {
            auto* port = static_cast<CPlugInPort*>(list.GetNth(position));
            if (port == nullptr)
                return LibraryError::kPortNotCreated;
            list.Remove(port);
            delete port;
        }
    }
    PublishState();
    return 0;
}

void CPlugIn::PublishBoundary(bool begin)
{
    MessageStream message;
    // 2 marks the begin boundary and 3 the end boundary.
    message.Write(begin ? 2 : 3);
    PublishTrackedObject(this, message);
}

int32_t CPlugIn::PublishState()
{
    // All workers' custom data is gathered first so it can be published after the workers
    // themselves.
    KeyedObjectList blocks;
    KeyedObjectList::Iterator it;
    for (it.Attach(workers); it.IsValid(); it.Next())
        blocks.AddAll(static_cast<CPlugInWorker*>(it.Current())->CustomData());
    // The order inside the frame is inputs, outputs, workers, custom data, then the description
    // message.
    PublishBoundary(true);
    for (it.Attach(inputs); it.IsValid(); it.Next())
        static_cast<CPlugInPort*>(it.Current())->Publish();
    for (it.Attach(outputs); it.IsValid(); it.Next())
        static_cast<CPlugInPort*>(it.Current())->Publish();
    for (it.Attach(workers); it.IsValid(); it.Next())
        static_cast<CPlugInWorker*>(it.Current())->Publish();
    for (it.Attach(blocks); it.IsValid(); it.Next())
        static_cast<CPlugInData*>(it.Current())->Publish();
    MessageStream message;
    // Message type 1 is followed by the five id words and the input, output and worker lists;
    // controls are not written.
    message.Write(1);
    for (intptr_t word : id)
        message.Write(word);
    inputs.WriteTo(message);
    outputs.WriteTo(message);
    workers.WriteTo(message);
    PublishTrackedObject(this, message);
    PublishBoundary(false);
    return 0;
}
