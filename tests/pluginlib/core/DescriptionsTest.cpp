// The plug-in description objects (a group, its types, their plug-ins,
// controls and user interfaces) and the library's small helpers: number
// text, quantising, version texts and DSP code from a module file.
#include "CDAEError.h"
#include "CPlugInGroup.h"
#include "CPlugInType.h"
#include "DspLibraryFunctions.h"
#include "LibraryVersionText.h"
#include "NumberText.h"
#include "ObjectTracker.h"
#include "RecordingHostTracker.h"
#include "hostlibs/HostScript.h"
#include "platform/FourCC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using kg::hostlibs::HostScript;

namespace {

// Tests the plug-in description objects (groups, types, plug-ins, controls and user interfaces)
// and the library's text and code helpers, using a recording tracker that the host callback hands
// out. Each fixture test clears the library's tracker state and the recording tracker's tables,
// then installs Grants. From then on the objects it builds report their lifetimes into
// tracker.live and tracker.kinds. TearDown resets the library's tracker again. The number,
// quantise and library-text tests run without the fixture.
kgtest::RecordingHostTracker tracker;

// Tracker host callback: writes the shared recording tracker's address into the place it is given
// and answers 0, so the tracked objects report to it.
int16_t Grants(int16_t, ComponentRecord*, char** place)
{
    *reinterpret_cast<ObjectTracker**>(place) = &tracker;
    return 0;
}

// Its plug-in factory only yields null, so CreatePlugIn must report the failure (-9013) and keep
// no plug-in.
class FailingType final : public CPlugInType {
public:
    using CPlugInType::CPlugInType;

protected:
    CPlugIn* NewPlugIn(const intptr_t*) override { return nullptr; }
};

class Descriptions : public ::testing::Test {
protected:
    // Both resets are needed so that objects counted by earlier tests cannot leak into this test's
    // Live counts.
    void SetUp() override
    {
        ResetObjectTracker();
        tracker.live.clear();
        tracker.kinds.clear();
        SetTrackerHostCallback(Grants);
    }
    void TearDown() override { ResetObjectTracker(); }
};

// The two ids differ only in their last word, so kIdB must not match a plug-in made with kIdA.
const intptr_t kIdA[5] = {1, 2, 3, 4, 5};
const intptr_t kIdB[5] = {1, 2, 3, 4, 6};

TEST_F(Descriptions, TypeKeepsItsPlugInsById)
{
    CPlugInGroup group("Group", 77);
    CPlugInType type(&group, "Type");
    CPlugIn* made = nullptr;
    ASSERT_EQ(type.CreatePlugIn(kIdA, &made), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(type.FindPlugIn(kIdA), made);
    // A duplicate id is refused with -7126 and the out pointer is set to null.
    EXPECT_EQ(type.CreatePlugIn(kIdA, &made), -7126);
    EXPECT_EQ(made, nullptr);
    // An unknown id finds the type's default plug-in rather than null, yet deleting that id
    // answers -7001.
    EXPECT_EQ(type.FindPlugIn(kIdB), &type.DefaultPlugIn());
    EXPECT_EQ(type.DeletePlugIn(kIdB), -7001);
    EXPECT_EQ(type.DeletePlugIn(kIdA), 0);
    EXPECT_EQ(type.GetPlugInCount(), 0);
    FailingType failing(&group, "Failing");
    EXPECT_EQ(failing.CreatePlugIn(kIdA, &made), -9013);
    EXPECT_EQ(failing.GetPlugInCount(), 0);

    int32_t id[4] = {};
    EXPECT_EQ(type.GetIDRecord(id), 0);
    // The record's first word is -7055, the same code Unsupported answers; its last word is the
    // group's 77.
    EXPECT_EQ(id[0], -7055);
    EXPECT_EQ(uint32_t(id[1]), kg::FourCC("    "));
    EXPECT_EQ(uint32_t(id[2]), kg::FourCC("    "));
    EXPECT_EQ(id[3], 77);
}

TEST_F(Descriptions, PlugInsAnswerTheirTypesDefaultsPastTheirLists)
{
    CPlugInGroup group("Group", 0);
    CPlugInType type(&group, "Type");
    CPlugIn* plugIn = nullptr;
    ASSERT_EQ(type.CreatePlugIn(kIdA, &plugIn), 0);
    // Indices past the plug-in's empty lists fall back to the type's shared default port, control
    // and interface.
    EXPECT_EQ(plugIn->GetInput(1), &type.DefaultPort());
    EXPECT_EQ(plugIn->GetOutput(3), &type.DefaultPort());
    EXPECT_EQ(plugIn->GetControl(1), &type.DefaultControl());
    EXPECT_EQ(plugIn->GetUserInterface(), &type.DefaultUserInterface());

    {
        // The control lives only in this scope. Once it is destroyed, index 1 falls back to the
        // default control again.
        CSNPlugInControl control(plugIn, "Drive");
        EXPECT_EQ(plugIn->GetControl(1), &control);
        int32_t value = 5;
        EXPECT_EQ(control.GetValue(&value), -9007);
        EXPECT_EQ(control.SetValue(1), -9007);
        char text[8] = "x";
        // A size of 4 leaves room for three characters and the terminator, so "Drive" comes back
        // as "Dri".
        control.GetName(text, 4);
        EXPECT_STREQ(text, "Dri");
        control.GetValueText(text, sizeof text);
        EXPECT_STREQ(text, "0");
        control.GetUnitText(text, sizeof text);
        EXPECT_STREQ(text, "");
    }
    EXPECT_EQ(plugIn->GetControl(1), &type.DefaultControl());
    int16_t width = 9, height = 9;
    EXPECT_EQ(type.DefaultUserInterface().GetSize(&width, &height), -9007);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    // A description without a type (the render bridge's) has no defaults.
    CPlugIn bare(kIdB, nullptr);
    try {
        bare.GetInput(1);
        ADD_FAILURE() << "no error";
    } catch (const CDAEError& e) {
        EXPECT_EQ(e.ErrorCode(), -9060);
    }
}

TEST_F(Descriptions, GroupFindsTypesAndEveryObjectIsTrackedForItsLife)
{
    {
        CPlugInGroup group("Amp", 3);
        CPlugInType first(&group, "First");
        CPlugInType second(&group, "Second");
        group.AddType(&first);
        group.AddType(&second, true);
        int32_t id[4] = {};
        second.GetIDRecord(id);
        // Both types carry the group's id record: the first listed wins.
        EXPECT_EQ(group.FindType(id), &first);
        // Removing the second type and changing the id's last word to 4 leaves no matching type,
        // so the lookup answers null.
        group.RemoveSecondaryType(&second);
        id[3] = 4;
        EXPECT_EQ(group.FindType(id), nullptr);
        EXPECT_EQ(group.LookUpPlugIn(id, kIdA), nullptr);
        CPlugIn* made = nullptr;
        ASSERT_EQ(group.CreateThroughDefaultType(kIdA, &made), 0);
        id[3] = 3;
        // The plug-in made through the default type is not in first's list, so first answers its
        // default plug-in.
        EXPECT_EQ(group.LookUpPlugIn(id, kIdA), &first.DefaultPlugIn());
        EXPECT_EQ(group.GetDefaultType()->FindPlugIn(kIdA), made);
        EXPECT_EQ(group.Unsupported(), -7055);
        EXPECT_EQ(group.GetManufacturerCode(), kg::FourCC("Digi"));
        char text[32] = {};
        group.GetManufacturerName(text, sizeof text);
        EXPECT_STREQ(text, "Digidesign Inc.");
        group.GetName(text, sizeof text);
        EXPECT_STREQ(text, "Amp");

        EXPECT_EQ(tracker.Live(1), 1);
        EXPECT_EQ(tracker.Live(2), 3); // the group's default type and two more
        EXPECT_EQ(tracker.Live(kTrackedPlugIn), 4); // three default plug-ins and one made
        EXPECT_EQ(tracker.Live(kTrackedControl), 3);
    }
    // Leaving the scope destroys every object, so none may remain live.
    EXPECT_TRUE(tracker.live.empty());
}

TEST(NumberText, RoundsPadsAndFormatsDecimals)
{
    uint8_t text[256] = {};
    // Both results fit halves rounding upward: -2.5 gives -2 and 41.5 gives 42.
    NumberToPascalText(-2.5, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "-2");
    NumberToPascalText(41.5, text);
    PadWithZeros(text, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "00042");
    // Padding to a narrower width leaves the five-character text unchanged.
    PadWithZeros(text, 3);
    EXPECT_EQ(text[0], 5);

    const struct {
        double value;
        int32_t digits;
        const char* text;
    } cases[] = {{3.14159, 2, "3.14"}, {-3.14159, 3, "-3.142"}, {1.996, 2, "2.00"},
                 {0.05, 1, "0.1"},     {7.6, 0, "8"},           {-0.004, 2, "-0.00"}};
    // 1.996 carries into "2.00", and -0.004 keeps its sign as "-0.00".
    for (const auto& c : cases) {
        char out[32] = {};
        FormatDecimal(c.value, c.digits, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.value;
    }
}

TEST(NumberText, QuantiseSnapsToTheStepOfTheFirstHoldingInterval)
{
    const double bounds[] = {0.0, 10.0, 100.0};
    const double steps[] = {0.5, 5.0};
    // 3.3 lies in the interval [0, 10) with step 0.5 and snaps to 3.5. 42 lies in the second
    // interval with step 5 and becomes 40. 150 lies past the last bound and passes through
    // unchanged.
    EXPECT_DOUBLE_EQ(Quantise(3.3, bounds, steps, 2), 3.5);
    EXPECT_DOUBLE_EQ(Quantise(10.0, bounds, steps, 2), 10.0);
    EXPECT_DOUBLE_EQ(Quantise(42.0, bounds, steps, 2), 40.0);
    EXPECT_DOUBLE_EQ(Quantise(150.0, bounds, steps, 2), 150.0);
}

TEST(LibraryTexts, VersionResourceTextsAndCodeFromAModuleFile)
{
    char text[64] = "unchanged";
    // The FileVersion entry matches the dotted version text. The absent Comments entry answers
    // false and leaves the buffer as it was.
    ASSERT_TRUE(GetLibraryVersionString("FileVersion", text, sizeof text));
    char dotted[64] = {};
    GetLibraryVersionText(dotted, sizeof dotted);
    EXPECT_STREQ(text, dotted);
    EXPECT_FALSE(GetLibraryVersionString("Comments", text, sizeof text));
    EXPECT_STREQ(text, dotted);

    HostScript::Reset();
    HostScript::AddResource("/x/other.dll", kDsiModuleDspCode, 9, "", {1, 2, 3, 4, 5});
    uint8_t code[8] = {};
    uint32_t size = 0;
    // The third argument caps the copy at three bytes, so code[3] stays 0, while size reports the
    // resource's full five bytes.
    EXPECT_TRUE(LoadDSPCodeFromFile("/x/other.dll", 9, 3, code, &size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(code[2], 3);
    EXPECT_EQ(code[3], 0);
    // No resource has id 10, so the load answers false.
    EXPECT_FALSE(LoadDSPCodeFromFile("/x/other.dll", 10, 3, code, &size));
    HostScript::Reset();
}

} // namespace
