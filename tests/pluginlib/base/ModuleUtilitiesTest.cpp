#include "ModuleUtilities.h"
#include "hostlibs/HostScript.h"
#include "platform/FourCC.h"

#include <gtest/gtest.h>

#include <cstring>

using kg::hostlibs::HostScript;

namespace {

TEST(ModuleUtilities, OwnModuleHasTheBuiltInVersionOthersNone)
{
    // Filled with 9s so that a lookup which fails and leaves the buffer alone shows up as
    // unchanged values.
    uint16_t version[4] = {9, 9, 9, 9};
    EXPECT_TRUE(GetModuleFileVersion(reinterpret_cast<const void*>(&GetFileVersion), version));
    EXPECT_EQ(version[0], 1);
    EXPECT_EQ(version[3], 0);
    uint16_t other[4] = {9, 9, 9, 9};
    EXPECT_FALSE(GetFileVersion("/bin/sh", other));
    EXPECT_EQ(other[0], 9);
    char text[8] = "keep";
    EXPECT_FALSE(GetLegalCopyright("/bin/sh", text, sizeof text));
    EXPECT_STREQ(text, "keep");
    EXPECT_TRUE(GetModuleLegalCopyright(reinterpret_cast<const void*>(&GetFileVersion), text, sizeof text));
    EXPECT_EQ(std::strlen(text), 7u); // cut to the buffer
}

TEST(ModuleUtilities, CopyResourceReportsTheFullSize)
{
    HostScript::Reset();
    HostScript::AddResource("/x/skin.rsr", kg::FourCC("PNG "), 200, "", {1, 2, 3, 4, 5, 6});
    uint8_t out[4] = {};
    uint32_t size = 0;
    // Three bytes are asked for in a 4-byte buffer: size still reports all 6 bytes of the
    // resource, and out[3] staying 0 shows the copy stopped at 3.
    EXPECT_TRUE(CopyResourceFromFile("/x/skin.rsr", kg::FourCC("PNG "), 200, &size, 3, out));
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[3], 0);
    // An ID with no resource fails, and afterwards the host must report no file or handle left
    // open by either call.
    EXPECT_FALSE(CopyResourceFromFile("/x/skin.rsr", kg::FourCC("PNG "), 201, &size, 3, out));
    EXPECT_EQ(HostScript::OpenResFiles(), 0);
    EXPECT_EQ(HostScript::LiveHandles(), 0);
    HostScript::Reset();
}

} // namespace
