#include "CPlugInData.h"
#include "LibraryErrors.h"
#include "ObjectTracker.h"
#include "S_RTASP_CustomDataAdmin.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Mixed : CPlugInData {
    SmartField<uint8_t> flag;
    SmartField<double> gain;
    SmartField<int32_t> count;
};

struct Empty : CPlugInData {};

TEST(CustomData, FieldsArePackedInMemberOrder)
{
    Mixed m;
    EXPECT_EQ(m.flag.Offset(), 0);
    EXPECT_EQ(m.gain.Offset(), 1);
    EXPECT_EQ(m.count.Offset(), 9);
    EXPECT_EQ(m.BlockSize(), 13);
    S_RTASP_CustomDataAdmin admin;
    EXPECT_EQ(admin.word6.Offset(), 24);
    EXPECT_EQ(admin.BlockSize(), 28);
}

TEST(CustomData, BlockWithoutFieldsIsRefused)
{
    Empty e;
    EXPECT_EQ(GuardedCall([&] {
                  int32_t v;
                  e.ReadField(0, &v, 4);
                  return v;
              }),
              -9060);
}

uint8_t hostBlock[28];

struct AttachingTracker final : ObjectTracker {
    int16_t Register(void*, int16_t) override { return 0; }
    int16_t Unregister(void*) override { return 0; }
    int16_t Publish(void*, const intptr_t* message) override
    {
        // The host attaches its block through the address in the fourth word.
        *reinterpret_cast<void**>(message[3]) = hostBlock;
        return 0;
    }
} attaching;

int16_t Grants(int16_t, ComponentRecord*, char** place)
{
    *reinterpret_cast<ObjectTracker**>(place) = &attaching;
    return 0;
}

TEST(CustomData, PublishCopiesTheLocalValuesIntoTheHostBlock)
{
    ResetObjectTracker();
    SetTrackerHostCallback(Grants);
    {
        S_RTASP_CustomDataAdmin admin;
        admin.word0.Set(11);
        admin.word6.Set(-7);
        admin.Publish();
        EXPECT_EQ(admin.SharedCopy(), hostBlock);
        int32_t w6;
        std::memcpy(&w6, hostBlock + 24, 4);
        EXPECT_EQ(w6, -7);
        admin.word3.Set(5); // later writes reach both copies
        int32_t w3;
        std::memcpy(&w3, hostBlock + 12, 4);
        EXPECT_EQ(w3, 5);
        EXPECT_EQ(admin.word0.Get(), 11);
    }
    ResetObjectTracker();
}

} // namespace
