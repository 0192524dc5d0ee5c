#pragma once
#include "ZVN_FUID.h"

#include <cstdint>
#include <memory>

/** Base of every object handed around by interface. A query answers a shared
 *  pointer to the object when the identifier is IID_IZVNUnknown or one of the
 *  object's own interface ids.
 *
 *  The answered pointer shares ownership with the object's existing holders
 *  when the object is owned by a std::shared_ptr; otherwise (an object on the
 *  stack or a member) it is a non-owning pointer that never deletes it.
 *  A class derives from IZVNUnknown along one path only.
 *
 *  Threads: queryInterface may be called by any thread that may use the
 *  object; it changes nothing. */
class IZVNUnknown : public std::enable_shared_from_this<IZVNUnknown> {
public:
    virtual ~IZVNUnknown() = default;

    /** Answers 0 and fills `out` when `iid` is one of this object's interface
     *  ids; answers -1 and leaves `out` unchanged otherwise. Any thread that
     *  may use the object. */
    virtual int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) = 0;

protected:
    IZVNUnknown() = default;
    IZVNUnknown(const IZVNUnknown&) = default;
    IZVNUnknown& operator=(const IZVNUnknown&) = default;

    /** The common answer: matches `iid` first against IID_IZVNUnknown, then
     *  against `own`. A class with several interfaces calls it once per id. */
    int32_t AnswerQuery(const ZVN_FUID& iid, const ZVN_FUID& own, std::shared_ptr<IZVNUnknown>& out);

    /** A shared pointer to this object, sharing ownership when there is an
     *  owner, non-owning otherwise. */
    std::shared_ptr<IZVNUnknown> SelfPointer();
};
