#pragma once
#include "CSmartStructure.h"

#include <cstdint>
#include <memory>

/** A smart structure whose values live in a local copy and, once the host
 *  has attached one, also in a shared copy that the host reads. Registered
 *  with the object tracker as a custom data block for its lifetime.
 *  [main thread] */
class CPlugInData : public CSmartStructure {
public:
    CPlugInData();
    ~CPlugInData() override;

    /** Makes the local copy on first use: CDAEError -9060 for a block without
     *  fields, -9006 without memory. Reads prefer the shared copy (and
     *  refresh the local one); writes go to both. */
    void ReadField(int32_t offset, void* out, int32_t width) override;
    void WriteField(int32_t offset, const void* value, int32_t width) override;

    /** 0 (the first word of the published message after the kind). */
    virtual int32_t PublishTag() const { return 0; }
    /** Tells the tracker of the block [1, tag, size, address of the shared
     *  pointer]; when the host attached a block through that address, the
     *  local values are copied into it. */
    void Publish();
    /** Copies the local block into the shared one when both exist. */
    void CopyToShared();

    void* SharedCopy() const noexcept { return sharedCopy; }

private:
    void MakeLocalCopy();

    void* sharedCopy = nullptr;
    std::unique_ptr<uint8_t[]> localCopy;
};
