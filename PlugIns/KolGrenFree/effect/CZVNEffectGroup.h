#pragma once
#include "CEffectGroup.h"

#include <cstdint>
#include <set>

/**
 * The maker's effect group: the library's effect group plus the set of
 * instance numbers in use, which the processes take as their DirectMIDI node
 * numbers. [main thread]
 */
class CZVNEffectGroup : public CEffectGroup {
public:
    CZVNEffectGroup();
    ~CZVNEffectGroup() override;

    /** The library's initialisation. The editor's view creator "NoUIView" is
     *  registered by the editor, which this build does not contain. */
    int32_t Initialize() override;

    /** Takes the smallest free number at or above `*number` (1 when it is
     *  0), writes it back and answers `number`. */
    int32_t* AcquireInstanceNumber(int32_t* number);
    /** Gives a number back; answers 0. A number not in use changes nothing. */
    int32_t ReleaseInstanceNumber(int32_t number);
    /** The numbers in use. */
    const std::set<int32_t>& GetInstanceNumbers() const noexcept { return instanceNumbers_; }

private:
    std::set<int32_t> instanceNumbers_;
};
