/*
 * Checks how CPlugInData subclasses pack their SmartField members into a block, and how
 * S_RTASP_CustomDataAdmin publishes that block to the host through the object tracker. The Grants
 * callback hands out a stub tracker. When Publish is called, the stub writes the address of the
 * file-level hostBlock through a pointer carried in the message. The test then reads the host copy
 * back with ReadRenderCustomData and compares it with the local fields.
 */
#include "CPlugInData.h"
#include "LibraryErrors.h"
#include "ObjectTracker.h"
#include "RenderBridge.h"
#include "S_RTASP_CustomDataAdmin.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Fields are packed with no alignment padding: a 1-byte flag at 0, an 8-byte double at 1 and a
// 4-byte int at 9, giving 1 + 8 + 4 = 13 bytes.
struct Mixed : CPlugInData {
    SmartField<uint8_t> flag;
    SmartField<double> gain;
    SmartField<int32_t> count;
};

struct Empty : CPlugInData { };

TEST(CustomData, FieldsArePackedInMemberOrder)
{
    Mixed m;
    EXPECT_EQ(m.flag.Offset(), 0);
    EXPECT_EQ(m.gain.Offset(), 1);
    EXPECT_EQ(m.count.Offset(), 9);
    EXPECT_EQ(m.BlockSize(), 13);
    // Pointer fields are pointer-sized: three pointers, then four counts.
    S_RTASP_CustomDataAdmin admin;
    // The offsets 24 and 36 and the size 40 assume eight-byte pointers: 3 * 8 = 24, plus four
    // 4-byte counts.
    EXPECT_EQ(admin.mainInputCount.Offset(), 24);
    EXPECT_EQ(admin.hostSampleCount.Offset(), 36);
    EXPECT_EQ(admin.BlockSize(), 40);
}

TEST(CustomData, BlockWithoutFieldsIsRefused)
{
    // ReadField on a block with no fields throws -9060.
    Empty e;
    EXPECT_EQ(GuardedCall([&] {
                  int32_t v;
                  e.ReadField(0, &v, 4);
                  return v;
              }),
              -9060);
}

// 40 bytes, the same as the admin block's size.
uint8_t hostBlock[40];

struct AttachingTracker final : ObjectTracker {
    int16_t Register(void*, int16_t) override { return 0; }
    int16_t Unregister(void*) override { return 0; }
    int16_t Publish(void*, const intptr_t* message, int32_t) override
    {
        // The host attaches its block through the address in the fourth word.
        *reinterpret_cast<void**>(message[3]) = hostBlock;
        return 0;
    }
} attaching;

// Hands the tracker over whatever the request is, so every tracker lookup succeeds.
int16_t Grants(int16_t, ComponentRecord*, char** place)
{
    *reinterpret_cast<ObjectTracker**>(place) = &attaching;
    return 0;
}

TEST(CustomData, PublishCopiesTheLocalValuesIntoTheHostBlock)
{
    // The tracker choice is cached process-wide, so it is reset before and after the test. The
    // inner scope makes sure admin is destroyed before the final reset.
    ResetObjectTracker();
    SetTrackerHostCallback(Grants);
    {
        S_RTASP_CustomDataAdmin admin;
        int32_t connections = 0;
        auto* table = reinterpret_cast<intptr_t*>(&connections);
        // The fields are set before Publish so that the copy made into hostBlock already carries
        // them.
        admin.process.Set(&admin);
        admin.inputConnections.Set(table);
        admin.hostSampleCount.Set(-7);
        admin.Publish();
        EXPECT_EQ(admin.SharedCopy(), hostBlock);
        // The host reads the block in the render bridge's layout; pointers
        // are stored whole.
        RenderCustomData host = ReadRenderCustomData(hostBlock);
        EXPECT_EQ(host.process, &admin);
        EXPECT_EQ(host.inputConnections, table);
        EXPECT_EQ(host.hostSampleCount, -7);
        admin.mainInputCount.Set(5); // later writes reach both copies
        EXPECT_EQ(ReadRenderCustomData(hostBlock).mainInputs, 5);
        EXPECT_EQ(admin.inputConnections.Get(), table);
    }
    ResetObjectTracker();
}

// Checks every field offset, and the block size, against the host's RenderCustomData struct, so
// the two layouts cannot drift apart.
TEST(CustomData, RenderBlockFieldsMatchTheHostLayout)
{
    ResetObjectTracker();
    S_RTASP_CustomDataAdmin admin;
    EXPECT_EQ(admin.BlockSize(), int32_t(sizeof(RenderCustomData)));
    EXPECT_EQ(admin.process.Offset(), int32_t(offsetof(RenderCustomData, process)));
    EXPECT_EQ(admin.inputConnections.Offset(), int32_t(offsetof(RenderCustomData, inputConnections)));
    EXPECT_EQ(admin.outputConnections.Offset(), int32_t(offsetof(RenderCustomData, outputConnections)));
    EXPECT_EQ(admin.mainInputCount.Offset(), int32_t(offsetof(RenderCustomData, mainInputs)));
    EXPECT_EQ(admin.outputCount.Offset(), int32_t(offsetof(RenderCustomData, outputs)));
    EXPECT_EQ(admin.sideChainInput.Offset(), int32_t(offsetof(RenderCustomData, sideChainInput)));
    EXPECT_EQ(admin.hostSampleCount.Offset(), int32_t(offsetof(RenderCustomData, hostSampleCount)));
}

} // namespace
