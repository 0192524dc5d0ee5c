/*
 * Exercises the driver list and the global call layer over it. Each test can install named drivers
 * through factories, and the fixture counts how many objects each factory made. The list shortens
 * names to its buffer and loads by exact name, taking the first match. A failed load restores the
 * previous driver, or leaves none. With no driver loaded, every call answers not-present and
 * clears its outputs. The Null driver's Step is then checked: it delivers half-buffer switches
 * only while started and not stalled.
 */
#include "asio/AsioDriverCalls.h"
#include "asio/AsioDriverList.h"
#include "asio/AsioNullDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Installs named Null drivers (a failing factory when `made` says so) and
// counts the objects each name made.
class DriverListTest : public testing::Test {
protected:
    // Calling this replaces the whole installed set, the built-in drivers included. A name beyond
    // the end of `works` gets a working factory.
    void Install(const std::vector<std::u16string>& names, const std::vector<bool>& works = {})
    {
        made_.assign(names.size(), 0);
        std::vector<AsioDriverRegistration> drivers;
        for (size_t i = 0; i < names.size(); ++i) {
            const bool ok = i >= works.size() || works[i];
            // The factory captures `this` and its index, so each object it makes is counted
            // against its own name in made_. A failing entry returns null before counting, which
            // keeps its count at zero.
            drivers.push_back({names[i], [this, i, ok]() -> std::unique_ptr<IAsioDriver> {
                                   if (!ok)
                                       return nullptr;
                                   ++made_[i];
                                   AsioNullDriverOptions options;
                                   options.name = "Null " + std::to_string(i);
                                   return std::make_unique<AsioNullDriver>(options);
                               }});
        }
        SetInstalledAsioDrivers(std::move(drivers));
    }
    // Both the global list and the installed set are reset, so no driver or registration carries
    // over into the next test.
    void TearDown() override
    {
        ReplaceAsioDriverList(nullptr);
        ResetInstalledAsioDrivers();
    }

    // Holds one count per installed name, in install order, of the objects that name's factory
    // made.
    std::vector<int> made_;
};

TEST_F(DriverListTest, BuiltInDriversAreJackThenNull)
{
    // A first start opens the first driver that works: JACK before Null.
    AsioDriverList list;
    // With nothing installed, the list holds the two built-in drivers, JACK first and then Null.
    ASSERT_EQ(list.GetDriverCount(), 2);
    char16_t name[32];
    ASSERT_EQ(list.GetDriverEntryName(0, name, 32), 0);
    EXPECT_EQ(std::u16string(name), u"JACK");
    ASSERT_EQ(list.GetDriverEntryName(1, name, 32), 0);
    EXPECT_EQ(std::u16string(name), u"Null");
    // Building the list loads nothing, so there is no current index until a load.
    EXPECT_EQ(list.GetCurrentIndex(), -1);
}

TEST_F(DriverListTest, LongNamesAreCutWithDots)
{
    Install({u"A driver name that is much longer than thirty-one characters", u"Exactly31CharactersLongName1234"});
    AsioDriverList list;
    char16_t name[32];
    ASSERT_EQ(list.GetDriverEntryName(0, name, 32), 0);
    // A 32-unit buffer holds at most 31 characters plus the terminator. The name is cut to 28
    // characters and gets "..." appended, which makes 31 in all.
    EXPECT_EQ(std::u16string(name), u"A driver name that is much l...");
    ASSERT_EQ(list.GetDriverEntryName(1, name, 32), 0);
    // A name of exactly 31 characters fits and is kept unchanged.
    EXPECT_EQ(std::u16string(name), u"Exactly31CharactersLongName1234");
    EXPECT_EQ(list.GetDriverEntryName(0, nullptr, 32), kAsioListInvalidParameter);
    EXPECT_EQ(list.GetDriverEntryName(2, name, 32), kAsioListNoSuchEntry);
    EXPECT_EQ(list.GetDriverEntryName(-1, name, 32), kAsioListNoSuchEntry);
    // The shortened name is the one a load compares.
    EXPECT_TRUE(list.LoadDriver(u"A driver name that is much l..."));
}

TEST_F(DriverListTest, LoadFindsTheFirstOfTwoSameNamesAndReloadsTheCurrentOne)
{
    Install({u"Twin", u"Twin"});
    AsioDriverList list;
    EXPECT_FALSE(list.LoadDriver(u"twin")) << "names compare case-sensitively";
    ASSERT_TRUE(list.LoadDriver(u"Twin"));
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    IAsioDriver* first = list.GetCurrentDriver();
    ASSERT_TRUE(list.LoadDriver(u"Twin"));
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    // Both loads matched the first "Twin", so index 0 made two objects and the second entry made
    // none.
    EXPECT_EQ(made_, (std::vector<int>{2, 0})) << "loading the current driver again makes a new object";
    (void)first;
    IAsioDriver* driver = nullptr;
    // Opening an entry while a driver is loaded is refused. A null out-pointer and an out-of-range
    // index give their own errors.
    EXPECT_EQ(list.OpenDriverEntry(0, &driver), kAsioListDriverAlreadyOpen);
    EXPECT_EQ(list.OpenDriverEntry(0, nullptr), kAsioListInvalidParameter);
    EXPECT_EQ(list.OpenDriverEntry(5, &driver), kAsioListNoSuchEntry);
}

TEST_F(DriverListTest, AFailedLoadRestoresThePreviousDriverOrLeavesNone)
{
    Install({u"Good", u"Broken"}, {true, false});
    AsioDriverList list;
    // A failed first load leaves no current driver rather than a half-set one.
    EXPECT_FALSE(list.LoadDriver(u"Broken"));
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    EXPECT_EQ(list.GetCurrentDriver(), nullptr);
    ASSERT_TRUE(list.LoadDriver(u"Good"));
    EXPECT_FALSE(list.LoadDriver(u"Broken"));
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_NE(list.GetCurrentDriver(), nullptr);
    // One object came from loading Good. A second came when the failed load of Broken restored
    // Good.
    EXPECT_EQ(made_[0], 2);
    list.RemoveCurrentDriver();
    EXPECT_EQ(list.GetCurrentDriver(), nullptr);
}

TEST_F(DriverListTest, CallsWithoutADriverAnswerNotPresent)
{
    // Installing an empty set also removes the built-in drivers, so even "Null" cannot be loaded.
    Install({});
    ReplaceAsioDriverList(std::make_unique<AsioDriverList>());
    EXPECT_FALSE(LoadAsioDriver(u"Null"));
    // Each output is set to 7 first, so the sums that follow show that every not-present call
    // zeroes its outputs.
    int32_t a = 7, b = 7, c = 7, d = 7;
    EXPECT_EQ(ASIOGetChannels(&a, &b), ASE_NotPresent);
    EXPECT_EQ(a + b, 0);
    a = b = 7;
    EXPECT_EQ(ASIOGetLatencies(&a, &b), ASE_NotPresent);
    EXPECT_EQ(a + b, 0);
    a = b = 7;
    EXPECT_EQ(ASIOGetBufferSize(&a, &b, &c, &d), ASE_NotPresent);
    EXPECT_EQ(a + b + c + d, 0);
    ASIOChannelInfo info;
    // The type is set to a nonzero value first, so the check below shows the call resets it to 0,
    // along with group -1 and the name "None".
    info.type = 19;
    EXPECT_EQ(ASIOGetChannelInfo(&info), ASE_NotPresent);
    EXPECT_EQ(info.channelGroup, -1);
    EXPECT_EQ(info.type, 0);
    EXPECT_STREQ(info.name, "None");
    ASIOBufferInfo infos[2];
    // The buffer pointers are set first, so the checks below show that a failed create clears them
    // to null.
    infos[0].buffers[0] = infos[1].buffers[1] = &a;
    ASIOCallbacks callbacks;
    EXPECT_EQ(ASIOCreateBuffers(infos, 2, 64, &callbacks), ASE_NotPresent);
    EXPECT_EQ(infos[0].buffers[0], nullptr);
    EXPECT_EQ(infos[1].buffers[1], nullptr);
    double rate = 0;
    int64_t position, time;
    for (ASIOError error :
         {ASIOStart(), ASIOStop(), ASIOCanSampleRate(48000), ASIOGetSampleRate(&rate), ASIOSetSampleRate(48000),
          ASIOGetSamplePosition(&position, &time), ASIOControlPanel(), ASIOOutputReady()})
        EXPECT_EQ(error, ASE_NotPresent);
    ASIODriverInfo driverInfo;
    EXPECT_EQ(ASIOInit(&driverInfo), ASE_NotPresent);
    EXPECT_STREQ(driverInfo.name, "No ASIO Driver");
    // Exit reports success even with no driver loaded.
    EXPECT_EQ(ASIOExit(), ASE_OK);
}

TEST_F(DriverListTest, InitFillsTheInfoOrKeepsTheDriversError)
{
    AsioNullDriverOptions broken;
    broken.failInit = true;
    SetInstalledAsioDrivers({{u"Null", [] { return std::make_unique<AsioNullDriver>(); }},
                             {u"Off", [broken] { return std::make_unique<AsioNullDriver>(broken); }}});
    ReplaceAsioDriverList(std::make_unique<AsioDriverList>());
    ASIODriverInfo info;
    ASSERT_TRUE(LoadAsioDriver(u"Null"));
    ASSERT_EQ(ASIOInit(&info), ASE_OK);
    EXPECT_STREQ(info.name, "Null");
    // A driver that initialises cleanly gives the default no-error text and version 1.
    EXPECT_STREQ(info.errorMessage, "No ASIO Driver Error");
    EXPECT_EQ(info.driverVersion, 1);

    ASSERT_TRUE(LoadAsioDriver(u"Off"));
    EXPECT_EQ(ASIOInit(&info), ASE_NotPresent);
    EXPECT_STREQ(info.name, "No ASIO Driver");
    EXPECT_STREQ(info.errorMessage, "The Null device is switched off");
    EXPECT_EQ(info.driverVersion, 0);
    // A failed init unloads the driver, so later calls such as start answer not-present.
    EXPECT_EQ(GetCurrentAsioDriver(), nullptr);
    EXPECT_EQ(ASIOStart(), ASE_NotPresent);
}

// The Null driver hands the host one half per step, alternating.
TEST_F(DriverListTest, NullDriverCallsBackOnlyWhenSteppedStartedAndNotStalled)
{
    // The bufferSwitch lambda captures nothing, so it records into a static. The static is cleared
    // so a repeated run starts empty.
    static std::vector<int32_t> seen;
    seen.clear();
    ReplaceAsioDriverList(std::make_unique<AsioDriverList>());
    ASSERT_TRUE(LoadAsioDriver(u"Null"));
    ASIODriverInfo info;
    ASSERT_EQ(ASIOInit(&info), ASE_OK);
    ASIOBufferInfo infos[3];
    infos[0].isInput = 1;
    infos[1].isInput = 0;
    infos[2].isInput = 0;
    infos[2].channelNum = 1;
    ASIOCallbacks callbacks;
    callbacks.bufferSwitch = [](int32_t index, int32_t) { seen.push_back(index); };
    ASSERT_EQ(ASIOCreateBuffers(infos, 3, 64, &callbacks), ASE_OK);
    // Every channel must get two distinct halves, one per buffer index.
    for (const auto& i : infos)
        EXPECT_TRUE(i.buffers[0] && i.buffers[1] && i.buffers[0] != i.buffers[1]);
    auto* driver = dynamic_cast<AsioNullDriver*>(GetCurrentAsioDriver());
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->Step());
    ASSERT_EQ(ASIOStart(), ASE_OK);
    EXPECT_TRUE(driver->Step());
    EXPECT_TRUE(driver->Step());
    driver->SetStalled(true);
    EXPECT_FALSE(driver->Step());
    driver->SetStalled(false);
    EXPECT_TRUE(driver->Step());
    ASSERT_EQ(ASIOStop(), ASE_OK);
    EXPECT_FALSE(driver->Step());
    // Only the steps after start and outside the stall succeeded. There were three of them, so the
    // halves alternate as 0, 1, 0.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 0}));
    int64_t position = 0, time = 0;
    EXPECT_EQ(ASIOGetSamplePosition(&position, &time), ASE_OK);
    // Three delivered steps of 64 frames each put the position at 192.
    EXPECT_EQ(position, 3 * 64);
    // Output channel 1, half 1, is the same memory the host received in infos[2].
    EXPECT_EQ(driver->Buffer(false, 1, 1), infos[2].buffers[1]);
}

} // namespace
