#pragma once
#include <cstdint>

#include "KeyedObjectList.h"

class CPlugInType;
class CPlugInPort;

/** The host's description of a plug-in: an id record, numbered input and
 *  output ports, controls and the workers that carry the render routine.
 *  Registered with the object tracker as a plug-in for its lifetime; its
 *  state reaches the host through `PublishState`. [main thread] */
class CPlugIn {
public:
    /** Copies the five id words; `type` is the plug-in type the defaults
     *  come from (null: none). */
    CPlugIn(const intptr_t idRecord[5], CPlugInType* type);
    CPlugIn(const CPlugIn&) = delete;
    CPlugIn& operator=(const CPlugIn&) = delete;
    /** Deletes the ports still listed, unregisters. */
    virtual ~CPlugIn();

    /** Copies the five id words to `out`. */
    virtual void GetID(intptr_t out[5]) const;
    virtual int32_t GetInputCount() const;
    /** Grows or shrinks the input list to `n` ports (n below 0: nothing);
     *  -7152 when the count may not change, -9013 when a port cannot be made
     *  or is missing. Publishes the state after a change or with the same
     *  count. */
    virtual int32_t SetInputCount(int32_t n);
    /** The port at a 1-based position; past the end the default port. */
    virtual CPlugInPort* GetInput(int32_t n);
    virtual int32_t GetOutputCount() const;
    /** As SetInputCount for outputs (-7153). */
    virtual int32_t SetOutputCount(int32_t n);
    virtual CPlugInPort* GetOutput(int32_t n);
    virtual int32_t GetControlCount() const;
    /** The control at a 1-based position; past the end the default control. */
    virtual void* GetControl(int32_t n);
    /** The user interface; without one the default user interface. */
    virtual void* GetUserInterface();
    /** Sends ports, workers, custom data and the description itself to the
     *  object tracker between two boundary messages. */
    virtual int32_t PublishState();
    /** Message [2] (begin) or [3] (end). */
    virtual void PublishBoundary(bool begin);
    /** The plug-in type's default port, control and user interface;
     *  without a type CDAEError -9060. */
    virtual CPlugInPort* GetDefaultPort();
    virtual void* GetDefaultControl();
    virtual void* GetDefaultUserInterface();
    virtual bool CanChangeInputCount() const { return false; }
    virtual bool CanChangeOutputCount() const { return false; }
    /** New ports with the given number; null without memory. */
    virtual CPlugInPort* CreateInput(int32_t number);
    virtual CPlugInPort* CreateOutput(int32_t number);

    /** The lists the ports and workers join themselves. */
    KeyedObjectList& Inputs() noexcept { return inputs; }
    KeyedObjectList& Outputs() noexcept { return outputs; }
    KeyedObjectList& Workers() noexcept { return workers; }
    /** The list a description control joins itself. */
    KeyedObjectList& Controls() noexcept { return controls; }
    CPlugInType* GetPlugInType() const noexcept { return type; }

private:
    int32_t ChangePortCount(int32_t n, bool input);

    intptr_t id[5] = {};
    CPlugInType* type = nullptr;
    KeyedObjectList inputs;
    KeyedObjectList outputs;
    KeyedObjectList controls;
    KeyedObjectList workers;
};
