#pragma once
#include <cstdint>

#include "CBoundedString.h"
#include "KeyedObjectList.h"
#include "LibraryErrorCodes.h"
#include "platform/FourCC.h"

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

    // Positions 11 to 54: questions and requests the host may put to any
    // plug-in description; this library's descriptions support none of them
    // and give the neutral answer of each.
    /** Position 11: 0. */
    virtual int32_t Op11() { return 0; }
    /** Position 12: 0. */
    virtual int32_t Op12() { return 0; }
    /** Position 13: an empty text. */
    virtual void Op13(CBoundedString* text) { text->Assign(""); }
    /** Position 14: writes 0. */
    virtual void Op14(int32_t* out) { *out = 0; }
    /** Position 15: 0. */
    virtual int32_t Op15() { return 0; }
    /** Position 16: 0. */
    virtual int32_t Op16() { return 0; }
    /** Position 17: false. */
    virtual bool Op17() { return false; }
    /** Positions 18 to 23: nothing. */
    virtual void Op18() { }
    virtual void Op19() { }
    virtual void Op20() { }
    virtual void Op21() { }
    virtual void Op22() { }
    virtual void Op23() { }
    /** Position 24: 0. */
    virtual int32_t Op24() { return 0; }
    /** Position 25: -9007. */
    virtual int32_t Op25() { return LibraryError::kNoSelector; }
    /** Position 26: false. */
    virtual bool Op26() { return false; }
    /** Position 27: -9007. */
    virtual int32_t Op27() { return LibraryError::kNoSelector; }
    /** Position 28: false. */
    virtual bool Op28() { return false; }
    /** Positions 29 and 30: -9007. */
    virtual int32_t Op29() { return LibraryError::kNoSelector; }
    virtual int32_t Op30() { return LibraryError::kNoSelector; }
    /** Position 31: answers `second` as it came. */
    virtual intptr_t Op31(intptr_t /*first*/, intptr_t second) { return second; }
    /** Positions 32 to 34: -9007. */
    virtual int32_t Op32() { return LibraryError::kNoSelector; }
    virtual int32_t Op33() { return LibraryError::kNoSelector; }
    virtual int32_t Op34() { return LibraryError::kNoSelector; }
    /** Position 35: an empty text. */
    virtual void Op35(CBoundedString* text) { text->Assign(""); }
    /** Positions 36 to 39: 0. */
    virtual int32_t Op36() { return 0; }
    virtual int32_t Op37() { return 0; }
    virtual int32_t Op38() { return 0; }
    virtual int32_t Op39() { return 0; }
    /** Position 40: nothing. */
    virtual void Op40() { }
    /** Position 41: 0. */
    virtual int32_t Op41() { return 0; }
    /** Position 42: four blanks as a four-character code. */
    virtual uint32_t Op42() { return kg::FourCC("    "); }
    /** Position 43: an empty text. */
    virtual void Op43(CBoundedString* text) { text->Assign(""); }
    /** Position 44: 0. */
    virtual int32_t Op44() { return 0; }
    /** Positions 45 and 46: -7157. */
    virtual int32_t Op45() { return LibraryError::kChunkNotSupported; }
    virtual int32_t Op46() { return LibraryError::kChunkNotSupported; }
    /** Position 47: false. */
    virtual bool Op47() { return false; }
    /** Positions 48 to 54: 0. */
    virtual int32_t Op48() { return 0; }
    virtual int32_t Op49() { return 0; }
    virtual int32_t Op50() { return 0; }
    virtual int32_t Op51() { return 0; }
    virtual int32_t Op52() { return 0; }
    virtual int32_t Op53() { return 0; }
    virtual int32_t Op54() { return 0; }
    /** Sends ports, workers, custom data and the description itself to the
     *  object tracker between two boundary messages. */
    virtual int32_t PublishState();
    /** Message [2] (begin) or [3] (end). */
    virtual void PublishBoundary(bool begin);
    /** Positions 57 and 58: write 0; 0. */
    virtual int32_t Op57(int32_t* out)
    {
        *out = 0;
        return 0;
    }
    virtual int32_t Op58(int32_t* out)
    {
        *out = 0;
        return 0;
    }
    /** Position 59: 0. */
    virtual int32_t Op59() { return 0; }
    /** Position 60: clears the identity words of a 52-byte plug-in
     *  description record (bytes 32 to 51); 0. */
    virtual int32_t Op60(uint8_t* record);
    /** Position 61: writes 0; -7026 (not supported). */
    virtual int32_t Op61(int32_t* out);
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
