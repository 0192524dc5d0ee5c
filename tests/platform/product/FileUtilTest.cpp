#include "FileUtil.h"

#include "TempDir.h"

#include <gtest/gtest.h>

TEST(FileUtil, OpenAndExistence)
{
    kgtest::TempDir dir;
    const std::string path = dir.folder() + "\xC5\xBE.bin"; // UTF-8 name
    EXPECT_FALSE(FileExistsUtf8(path));
    EXPECT_EQ(OpenFileUtf8(path, "rb"), nullptr);

    std::FILE* f = OpenFileUtf8(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
    EXPECT_TRUE(FileExistsUtf8(path));

    EXPECT_FALSE(FileExistsUtf8(dir.folder())) << "a folder is not a file";
    EXPECT_EQ(OpenFileUtf8(dir.folder() + "\xC3\x28", "wb"), nullptr) << "invalid UTF-8 path";
    EXPECT_FALSE(FileExistsUtf8(""));
}

TEST(FileUtil, GetMaxIntAndTableLength)
{
    const int32_t v[] = {3, -7, 12, 12, 0};
    EXPECT_EQ(GetMaxInt(v, 5), 12);
    EXPECT_EQ(GetMaxInt(v, 1), 3);
    EXPECT_EQ(GetMaxInt(v + 1, 1), -7);
    EXPECT_EQ(GetMaxInt(v, 0), 0) << "count 0 reads nothing";
    EXPECT_EQ(GetMaxInt(nullptr, 3), 0);
    EXPECT_EQ(ComputeTableLength(5, 5, 5), 126);
    EXPECT_EQ(ComputeTableLength(3, 5, 1), 16);
}
