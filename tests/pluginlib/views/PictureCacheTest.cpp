// The shared picture cache.
#include <gtest/gtest.h>

#include "CCachedPictureManager.h"
#include "ResourceFileScope.h"
#include "hostlibs/HostScript.h"
#include "platform/FourCC.h"

namespace {

using kg::hostlibs::HostScript;

// Refills one static spec for the library path on every call and hands out its address, which the
// cache uses to find the library's resources.
const digiext::FileSpec* TestLibrary()
{
    static digiext::FileSpec spec;
    MakePlugInResourceFileSpec("/opt/kg/libtoneplug.so", &spec);
    return &spec;
}

class PictureCache : public ::testing::Test {
protected:
    // Each test starts from an empty scripted host that holds a single four-byte picture resource,
    // number 2001, in the library.
    void SetUp() override
    {
        HostScript::Reset();
        SetPlugInFileSpecSource(TestLibrary);
        HostScript::AddResource("/opt/kg/libtoneplug.so", kg::FourCC("PICT"), 2001, "", {1, 2, 3, 4});
    }
    void TearDown() override { SetPlugInFileSpecSource(nullptr); }
};

TEST_F(PictureCache, SharedEntryLivesUntilTheLastRelease)
{
    // The handle count before the test: after the last release it must be back to this, so the
    // picture's handle is disposed with its entry.
    const int handles = HostScript::LiveHandles();
    CCachedPictureManager cache;
    CCachedPicture* a = cache.Acquire(2001);
    a->Load(2001);
    // Acquiring the same number again returns the same entry and raises its use count to 2.
    CCachedPicture* b = cache.Acquire(2001);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetUseCount(), 2);
    EXPECT_EQ(a->GetResourceNumber(), 2001);
    ASSERT_NE(a->GetPicture(), nullptr);
    EXPECT_EQ(digiext::GetHandleSize(a->GetPicture()), 4);
    EXPECT_EQ(HostScript::OpenResFiles(), 0); // the bracket closed the file again
    // One user is left, so the entry and its picture stay.
    cache.Release(a);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_NE(b->GetPicture(), nullptr);
    cache.Release(b);
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_EQ(HostScript::LiveHandles(), handles);
}

TEST_F(PictureCache, MissingPictureIsOneEntryHoweverOftenAskedFor)
{
    CCachedPictureManager cache;
    CCachedPicture* first = cache.Acquire(77);
    first->Load(77);
    EXPECT_EQ(first->GetPicture(), nullptr);
    // An absent resource loads no picture and reports resource number -1.
    EXPECT_EQ(first->GetResourceNumber(), -1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cache.Acquire(77), first);
    EXPECT_EQ(cache.GetCount(), 1);
    // One from the first acquire plus one for each of the five repeats.
    EXPECT_EQ(first->GetUseCount(), 6);
}

TEST_F(PictureCache, ReleasingAForeignEntryChangesNothing)
{
    CCachedPictureManager cache, other;
    CCachedPicture* mine = cache.Acquire(2001);
    CCachedPicture* foreign = other.Acquire(2001);
    // Neither an entry owned by another manager nor null may change this manager's count or either
    // entry's use count.
    cache.Release(foreign);
    cache.Release(nullptr);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(mine->GetUseCount(), 1);
    EXPECT_EQ(foreign->GetUseCount(), 1);
}

} // namespace
