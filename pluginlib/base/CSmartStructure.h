#pragma once
#include "KeyedObjectList.h"

#include <cstdint>
#include <cstring>

/** A flat block laid out field by field: each field object declared as a
 *  member right after its structure registers itself at the current end of
 *  the block (fields are packed without alignment; pointer fields are
 *  pointer-sized). Reads answer 0 and writes do nothing here; CPlugInData
 *  keeps the values. [main thread] */
class CSmartStructure {
public:
    CSmartStructure();
    CSmartStructure(const CSmartStructure&) = delete;
    CSmartStructure& operator=(const CSmartStructure&) = delete;
    virtual ~CSmartStructure();

    /** Registers a field of `width` bytes and answers its offset. */
    virtual int32_t RegisterField(int32_t width);
    /** Reads / writes `width` bytes at an offset. */
    virtual void ReadField(int32_t offset, void* out, int32_t width);
    virtual void WriteField(int32_t offset, const void* value, int32_t width);

    int32_t BlockSize() const noexcept { return blockSize; }
    /** The structure whose fields are being declared now. */
    static CSmartStructure* UnderConstruction() noexcept;

private:
    KeyedObjectList fields;
    int32_t blockSize = 0;
};

/** A field of a smart structure; T is a byte, double, float, int32_t or a
 *  pointer. */
template <class T>
class SmartField {
public:
    SmartField() : owner(CSmartStructure::UnderConstruction()), offset(owner->RegisterField(int32_t(sizeof(T)))) { }
    SmartField(const SmartField&) = delete;
    SmartField& operator=(const SmartField&) = delete;

    T Get() const
    {
        T value{};
        owner->ReadField(offset, &value, int32_t(sizeof(T)));
        return value;
    }
    void Set(T value) { owner->WriteField(offset, &value, int32_t(sizeof(T))); }
    int32_t Offset() const noexcept { return offset; }

private:
    CSmartStructure* owner;
    int32_t offset;
};
