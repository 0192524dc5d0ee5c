/*
 * Tests the reference counting, interface lookup and aggregation of DOA::CUnknown using two
 * helpers. Tracked counts its destructions, so deletion at a zero count can be seen. Outer stands
 * in for an aggregating object and counts the queries passed on to it. Objects are created with
 * new and freed only through their own release calls.
 */
#include "DOACUnknown.h"

#include <gtest/gtest.h>

namespace {

const DOA::GUID kOther = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};

// Counts destructions so that self-deletion is observable.
struct Tracked : DOA::CUnknown {
    explicit Tracked(int& deaths, DOA::IUnknown* outer = nullptr) : CUnknown(outer), deaths(deaths) { }
    ~Tracked() override { ++deaths; }
    int& deaths;
};

// An outer object that counts what its inner object delegates to it.
struct Outer : DOA::IUnknown {
    // Answers every query with itself. Its count starts at 1, so AddRef returns 2 first.
    int32_t QueryInterface(const DOA::GUID&, void** out) override
    {
        *out = this;
        ++queries;
        return 0;
    }
    uint32_t AddRef() override { return uint32_t(++count); }
    uint32_t Release() override { return uint32_t(--count); }
    int count = 1;
    int queries = 0;
};

// A successful IUnknown query hands out the nondelegating face and adds a reference, taking the
// count from 1 to 2. The second release reaches 0 and deletes the object.
TEST(DOACUnknown, QueryForIUnknownHandsOutTheOwnUnknownAndCounts)
{
    int deaths = 0;
    auto* object = new Tracked(deaths);
    void* out = nullptr;
    EXPECT_EQ(object->NondelegatingQueryInterface(DOA::IID_IUnknown, &out), 0);
    EXPECT_EQ(out, static_cast<DOA::INondelegatingUnknown*>(object));
    EXPECT_EQ(object->RefCount(), 2);
    EXPECT_EQ(object->NondelegatingRelease(), 1u);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(object->NondelegatingRelease(), 0u);
    EXPECT_EQ(deaths, 1);
}

TEST(DOACUnknown, UnknownIdentifierGivesNoInterfaceAndNull)
{
    int deaths = 0;
    auto* object = new Tracked(deaths);
    // out is preset to a non-null value to show that a failed query clears it.
    void* out = &deaths;
    EXPECT_EQ(object->NondelegatingQueryInterface(kOther, &out), DOA::kNoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object->RefCount(), 1);
    object->NondelegatingRelease();
}

// Once aggregated, the owner is the outer object. AddRef and queries go to the outer object,
// leaving the inner count at 1, but NondelegatingRelease still deletes the inner object.
TEST(DOACUnknown, AggregatedFacesDelegateToTheOuterObject)
{
    int deaths = 0;
    Outer outer;
    auto* inner = new Tracked(deaths, &outer);
    EXPECT_EQ(inner->GetOwner(), &outer);
    EXPECT_EQ(inner->GetOwner()->AddRef(), 2u);
    EXPECT_EQ(inner->RefCount(), 1);
    void* out = nullptr;
    inner->GetOwner()->QueryInterface(kOther, &out);
    EXPECT_EQ(outer.queries, 1);
    inner->NondelegatingRelease();
    EXPECT_EQ(deaths, 1);
}

// Without an outer object the owner is the object itself, so AddRef and a query raise its own
// count to 3, and three releases bring it to 0.
TEST(DOACUnknown, NotAggregatedOwnerIsTheObjectItself)
{
    int deaths = 0;
    auto* object = new Tracked(deaths, nullptr);
    DOA::IUnknown* owner = object->GetOwner();
    EXPECT_EQ(owner->AddRef(), 2u);
    EXPECT_EQ(object->RefCount(), 2);
    void* out = nullptr;
    EXPECT_EQ(owner->QueryInterface(DOA::IID_IUnknown, &out), 0);
    EXPECT_EQ(object->RefCount(), 3);
    owner->Release();
    owner->Release();
    EXPECT_EQ(owner->Release(), 0u);
    EXPECT_EQ(deaths, 1);
}

} // namespace
