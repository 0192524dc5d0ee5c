#pragma once
#include "DOAINondelegatingUnknown.h"
#include "DOAIUnknown.h"

namespace DOA {

/** Hands an interface out: writes it and adds a reference; answers 0. */
int32_t GetInterface(IUnknown* unknown, void** out);
int32_t GetInterface(INondelegatingUnknown* unknown, void** out);

/** Reference-counting core with aggregation. The object starts with one
 *  reference and deletes itself on the release that reaches 0. A derived
 *  class with a COM face answers that face's QueryInterface, AddRef and
 *  Release by forwarding to `GetOwner()`, and extends
 *  NondelegatingQueryInterface with its own identifiers before falling back
 *  to this class's. The count is a plain integer. [main thread] */
class CUnknown : public INondelegatingUnknown {
public:
    /** The object is its own outer unknown. */
    CUnknown();
    /** Delegates to `outer` (null: the object itself). */
    explicit CUnknown(IUnknown* outer);
    CUnknown(const CUnknown&) = delete;
    CUnknown& operator=(const CUnknown&) = delete;
    ~CUnknown() override = default;

    int32_t NondelegatingQueryInterface(const GUID& iid, void** out) override;
    uint32_t NondelegatingAddRef() override;
    uint32_t NondelegatingRelease() override;

    /** Where the delegating faces send their operations. */
    IUnknown* GetOwner() const noexcept { return outerUnknown; }
    /** The current count. */
    int32_t RefCount() const noexcept { return refCount; }

private:
    // The object's own unknown seen as an IUnknown, for an object that is
    // not aggregated.
    class SelfFace final : public IUnknown {
    public:
        explicit SelfFace(CUnknown& owner) : owner(owner) { }
        int32_t QueryInterface(const GUID& iid, void** out) override
        {
            return owner.NondelegatingQueryInterface(iid, out);
        }
        uint32_t AddRef() override { return owner.NondelegatingAddRef(); }
        uint32_t Release() override { return owner.NondelegatingRelease(); }

    private:
        CUnknown& owner;
    };

    int32_t refCount = 1;
    SelfFace selfFace{*this};
    IUnknown* outerUnknown;
};

} // namespace DOA
