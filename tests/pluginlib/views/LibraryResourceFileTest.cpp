// The library's resource file, as given, and its opened-through-host flag.
#include <gtest/gtest.h>

#include <cstring>

#include "LibraryEntry.h"
#include "hostlibs/DigiExt.h"

namespace {

TEST(LibraryResourceFile, AGivenFileIsTheOneUsed)
{
    // Zero-initialised, so every byte of the spec has a known value before the path fills it.
    digiext::FileSpec given{};
    ASSERT_EQ(digiext::MakeFileSpecFromPath("/elsewhere/library.rsr", &given), 0);
    SetPlugInResourceFileSpec(&given);
    const digiext::FileSpec* used = GetPlugInResourceFileSpec();
    ASSERT_NE(used, nullptr);
    // The stored spec must match the given one byte for byte.
    EXPECT_EQ(std::memcmp(used, &given, sizeof given), 0);
    SetPlugInResourceFileSpec(nullptr); // ignored
    EXPECT_EQ(std::memcmp(GetPlugInResourceFileSpec(), &given, sizeof given), 0);
}

TEST(LibraryResourceFile, TheLibraryCanCountAsOpenedThroughTheHost)
{
    // The earlier state is kept so that the test holds whether or not the library was already
    // opened through the host.
    const bool before = IsOpenedThroughWinPlugInOpen();
    EXPECT_TRUE(SetOpenedThroughHostOverride(true));
    EXPECT_TRUE(IsOpenedThroughWinPlugInOpen());
    // Each call returns the flag it was given, and clearing the override brings back the earlier
    // state.
    EXPECT_FALSE(SetOpenedThroughHostOverride(false));
    EXPECT_EQ(IsOpenedThroughWinPlugInOpen(), before);
}

} // namespace
