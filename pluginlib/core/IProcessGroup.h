#pragma once
#include <cstdint>

#include "DOAIUnknown.h"

/** The process group's face to the host and its DSP manager, in the fixed
 *  order of the face's table (query, add reference, release and the
 *  deleting destructor come first, from DOA::IUnknown, and reach the whole
 *  group). The query for the process-group interface identifier hands it
 *  out. [main thread] */
class IProcessGroup : public DOA::IUnknown {
public:
    /** Position 4: the group's position 46 with the same arguments; any
     *  failure -7401. */
    virtual int32_t GroupOp46Guarded(int32_t* count, char** texts) = 0;
    /** Position 5: the group's position 47 with the same arguments; any
     *  failure -7401. */
    virtual int32_t GroupOp47Guarded(int16_t kind, int32_t* flag, int32_t count, uint32_t* value) = 0;
};
