#include "IZVNUnknown.h"

int32_t IZVNUnknown::AnswerQuery(const ZVN_FUID& iid, const ZVN_FUID& own, std::shared_ptr<IZVNUnknown>& out)
{
    if (iid == IID_IZVNUnknown || iid == own) {
        out = SelfPointer();
        return 0;
    }
    return -1;
}

std::shared_ptr<IZVNUnknown> IZVNUnknown::SelfPointer()
{
    if (auto owned = weak_from_this().lock())
        return owned;
    // Aliasing an empty owner: the pointer never deletes the object.
    return std::shared_ptr<IZVNUnknown>(std::shared_ptr<IZVNUnknown>(), this);
}
