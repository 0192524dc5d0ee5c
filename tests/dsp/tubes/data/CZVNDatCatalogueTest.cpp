/*
 * Checks the data-file records built into CZVNDatCatalogue. Spot-checked records must match path,
 * constant count, check value, flag word and constants exactly. The whole set must hold indices 0
 * to 44 in order, entries must copy whole, and CheckRequiredFiles must find ten named files in the
 * folder. The folder given to the constructor is only put in front of each file name, so most
 * tests use folders that need not exist.
 */
#include "CZVNDatCatalogue.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One record's expected values; constants must hold exactly count numbers, which is asserted
// before they are compared.
struct Expected {
    int32_t index;
    const char* file;
    int32_t count;
    uint32_t check;
    std::vector<double> constants;
};

class CatalogueRecordTest : public ::testing::TestWithParam<Expected> { };

TEST_P(CatalogueRecordTest, MatchesExactly)
{
    const Expected& e = GetParam();
    CZVNDatCatalogue catalogue("/data/DAT/");
    const DatFileEntry* entry = catalogue.FindEntry(e.index);
    ASSERT_NE(entry, nullptr);
    // The path is the folder string followed directly by the file name.
    EXPECT_EQ(entry->GetPath(), std::string("/data/DAT/") + e.file);
    EXPECT_EQ(entry->GetCount(), e.count);
    EXPECT_EQ(entry->GetCheckValue(), e.check);
    EXPECT_EQ(entry->GetFlagWord(), 1u);
    ASSERT_EQ(e.constants.size(), size_t(e.count));
    // Constants past the count, up to kMaxConstants, must read as zero.
    for (int32_t i = 0; i < DatFileEntry::kMaxConstants; ++i)
        EXPECT_EQ(entry->GetConstant(i), i < e.count ? e.constants[i] : 0.0) << i;
}

INSTANTIATE_TEST_SUITE_P(
    SpotChecks, CatalogueRecordTest,
    ::testing::Values(
        Expected{0, "MB_1a.zvndat", 9, 0xA53AADD2, {10, 10, 1000000, 1800, 220000, 1500000, 402, 1e-06, 2.2e-08}},
        Expected{4,
                 "MB_3.zvndat",
                 16,
                 0xC98E6A5E,
                 {470000, 10, 1000000, 39000, 100000, 3000000, 406, 2.2e-08, 2.2e-08, 220000, 10, 330000, 1800, 220000,
                  3000000, 422}},
        Expected{6, "MB_4b.zvndat", 7, 0xE4787140, {10, 220000, 330000, 1800, 220000, 3000000, 422}},
        Expected{21,
                 "ERB2.zvndat",
                 16,
                 0x886DE02A,
                 {10, 10, 1000000, 1500, 100000, 1500000, 390, 2.2e-05, 6.8e-10, 330000, 10, 1000000, 3300, 330000,
                  3000000, 390}},
        Expected{32,
                 "PAi1.zvndat",
                 17,
                 0x71B0634D,
                 {1, 1000000, 1000000, 470, 82000, 100000, 1000000, 1000000, 10000, 4700, 22000, 100000, 450, 2e-08,
                  1e-07, 1e-07, 1e-10}},
        Expected{36,
                 "PAi5.zvndat",
                 17,
                 0x22831D02,
                 {1, 1000000, 1000000, 470, 82000, 100000, 1000000, 1000000, 20000, 47, 22000, 100000, 311, 2e-08,
                  1e-09, 1e-07, 6e-11}},
        Expected{38, "PApp2.zvndat", 10, 0xF4E23D98, {38000, 220000, 5000, 1000, 1000, 50, 470, -51, 4.7e-08, 0.0001}},
        Expected{43, "PApp7.zvndat", 10, 0x55AFF134, {38000, 220000, 47, 2200, 470, 120, 490, -54, 1e-07, 0.0001}},
        Expected{44, "LFOf.zvndat", 8, 0xF56990E2, {10, 10, 1000000, 1000, 100000, 5000000, 430, 2.2e-05}}),
    [](const auto& info) { return "Index" + std::to_string(info.param.index); });

TEST(CZVNDatCatalogueTest, HoldsFortyFiveRecordsInIndexOrder)
{
    CZVNDatCatalogue catalogue("d/");
    EXPECT_EQ(catalogue.GetEntries().size(), 45u);
    int32_t expected = 0;
    // Entries come out as index/entry pairs in rising index order from 0 with no gaps, which
    // expected++ checks.
    for (const auto& [index, entry] : catalogue.GetEntries()) {
        EXPECT_EQ(index, expected++);
        EXPECT_GE(entry.GetCount(), 7);
        EXPECT_LE(entry.GetCount(), 17);
        // rfind with a start of 0 tests for a prefix, so each path must begin with the folder.
        EXPECT_EQ(entry.GetPath().rfind("d/", 0), 0u);
        EXPECT_NE(entry.GetPath().find(".zvndat"), std::string::npos);
    }
    // The cursor starts at the first entry, index 0.
    EXPECT_EQ(catalogue.GetCursor()->first, 0);
    // Index 45 is one past the last record and gives nullptr.
    EXPECT_EQ(catalogue.FindEntry(45), nullptr);
    EXPECT_EQ(catalogue.GetFolder(), "d/");
    // records that share a check value
    for (auto [a, b] : {std::pair{20, 25}, {25, 29}, {21, 26}, {22, 30}, {23, 27}, {24, 31}})
        EXPECT_EQ(catalogue.FindEntry(a)->GetCheckValue(), catalogue.FindEntry(b)->GetCheckValue());
}

TEST(CZVNDatCatalogueTest, EntriesCopyWhole)
{
    CZVNDatCatalogue catalogue("x/");
    const DatFileEntry copy = *catalogue.FindEntry(2);
    EXPECT_EQ(copy.GetPath(), "x/MB_2a.zvndat");
    // Constant 15 is the last of this entry's 16, so the copy keeps the full constant array.
    EXPECT_EQ(copy.GetConstant(15), 406.0);
    EXPECT_EQ(copy.GetCount(), 16);
}

TEST(CZVNDatCatalogueTest, RequiredFilesAreTheTenStageFiles)
{
    kgtest::TempDir dir;
    const char* required[] = {"PAi1.zvndat",  "PApp1.zvndat", "PApp2.zvndat", "MB_1a.zvndat", "MB_1b.zvndat",
                              "MB_2a.zvndat", "MB_2b.zvndat", "MB_3.zvndat",  "MB_4a.zvndat", "MB_4b.zvndat"};
    EXPECT_FALSE(CZVNDatCatalogue(dir.folder()).CheckRequiredFiles());
    // The files are left empty, and the check still passes once all ten are present.
    for (const char* f : required)
        dir.Write(f, "");
    EXPECT_TRUE(CZVNDatCatalogue(dir.folder()).CheckRequiredFiles());
    // Removing one file, here MB_4b.zvndat, makes the check fail again.
    std::filesystem::remove(dir.path() / "MB_4b.zvndat");
    EXPECT_FALSE(CZVNDatCatalogue(dir.folder()).CheckRequiredFiles());
}

} // namespace
