// A module that is also a processing unit keeps the module's start hook and
// "ProgramOpen" hook apart from the unit's Start and Open.
#include "CZVNEvent.h"
#include "TestGainUnit.h"

#include <gtest/gtest.h>

namespace {

TEST(UnitModule, ModuleHooksAndUnitOperationsStayApart)
{
    auto broker = std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController);
    auto unit = std::make_shared<kgtest::TestGainUnit>(broker, "unit");
    std::shared_ptr<IZVNAudioPlugIn> asUnit = unit;
    CZVNModule& asModule = *unit;

    // Configuring through the module runs the module start hook once but does not start the unit.
    EXPECT_EQ(0, asModule.Configure(std::make_shared<CZVNEffectModuleCfg>()));
    EXPECT_EQ(1, unit->moduleStarts);
    EXPECT_FALSE(unit->IsRunning());

    // The unit's Start sets running without running the module hook again.
    EXPECT_EQ(0, asUnit->Start());
    EXPECT_TRUE(unit->IsRunning());
    EXPECT_EQ(1, unit->moduleStarts);

    // The unit's Open names the effect and leaves the program-open hook at 0; only the module's
    // Open with a path bumps it.
    EXPECT_EQ(0, asUnit->Open(kgtest::kTestGainName));
    EXPECT_EQ(0, unit->programOpens);
    asModule.Open("/tmp/some.program");
    EXPECT_EQ(1, unit->programOpens);
    EXPECT_EQ(kgtest::kTestGainName, asUnit->GetEffectName());

    std::shared_ptr<IZVNUnknown> answered;
    // Querying the plug-in interface hands back the same object.
    ASSERT_EQ(0, asUnit->queryInterface(IID_IZVNAudioPlugIn, answered));
    EXPECT_EQ(asUnit, std::dynamic_pointer_cast<IZVNAudioPlugIn>(answered));
    EXPECT_EQ(0, asUnit->queryInterface(IID_IZVNModule, answered));
    EXPECT_NE(nullptr, dynamic_cast<CZVNModule*>(asUnit.get()));
}

} // namespace
