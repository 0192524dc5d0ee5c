#include "AppTestSupport.h"
#include "CZVNApplicationCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNSoloRackMainWnd.h"
#include "ZVNDefaultProgram.h"
#include "ZVNKeyAddress.h"

#include <gtest/gtest.h>

#include <functional>

using soloracktest::AppUnderTest;
using soloracktest::Recorder;

namespace {

std::string TextOf(CZVNSerializableClass& object)
{
    std::string text;
    object.GetDictionary()->SerializeToString(text);
    return text;
}

std::shared_ptr<CZVNApplicationCfg> WithProgram(const std::shared_ptr<CZVNProgramCfg>& program)
{
    auto application = std::make_shared<CZVNApplicationCfg>();
    application->GetPreferences()->SetCurrentProgram(program);
    return application;
}

CZVNChainContentCfg& Content(CZVNProgramCfg& program, int32_t id)
{
    return *std::dynamic_pointer_cast<CZVNChainContentCfg>(program.GetChainContents()->GetChainContent().at(id));
}

CZVNEffectModuleCfg& Effect(CZVNProgramCfg& program, int32_t content, int32_t effect)
{
    return *std::dynamic_pointer_cast<CZVNEffectModuleCfg>(Content(program, content).GetEffectModules().at(effect));
}

} // namespace

TEST(DefaultProgram, AProgramHostingAnotherEffectIsReplaced)
{
    AppUnderTest test;
    Recorder program(test.Engine(), "<dict><key>Current Program</key></dict>");
    test.Start();
    test.App().GetMainWindow()->SetConfiguration(WithProgram(BuildDefaultProgram("kolGren Free", 2)));
    test.App().SetEffectName("MVerb");
    test.App().CreateDefaultProgram();
    ASSERT_EQ(program.seen, std::vector<std::string>{"config 2048"});
    EXPECT_EQ(program.lastData, TextOf(*BuildDefaultProgram("MVerb", 2)));
}

TEST(DefaultProgram, FirstStartSendsTheDefaultProgramAndTheRecords)
{
    AppUnderTest test;
    Recorder program(test.Engine(), "<dict><key>Current Program</key></dict>");
    Recorder midi(test.Engine(), "<dict><key>MIDI Interface Configuration</key></dict>");
    Recorder crosspoint(test.Engine(), MakeChainContentEffectKeyAddress(0, 1));
    test.Start();
    test.App().SetEffectName("MVerb");
    test.App().CreateDefaultProgram();
    test.Engine()->ProcessQueues();

    ASSERT_EQ(program.seen, std::vector<std::string>{"config 2048"});
    EXPECT_EQ(program.lastData, TextOf(*BuildDefaultProgram("MVerb", 2)));
    EXPECT_EQ(midi.seen, (std::vector<std::string>{"5=1", "6=0"}));
    EXPECT_EQ(crosspoint.seen, std::vector<std::string>{"0=1"});
}

TEST(DefaultProgram, AUsableStoredProgramIsKeptButTheRecordsAreSentAgain)
{
    AppUnderTest test;
    Recorder program(test.Engine(), "<dict><key>Current Program</key></dict>");
    Recorder midi(test.Engine(), "<dict><key>MIDI Interface Configuration</key></dict>");
    Recorder crosspoint(test.Engine(), MakeChainContentEffectKeyAddress(0, 1));
    test.Start();
    test.App().GetMainWindow()->SetConfiguration(WithProgram(BuildDefaultProgram("kolGren Free", 2)));
    test.App().CreateDefaultProgram();
    test.Engine()->ProcessQueues();

    EXPECT_TRUE(program.seen.empty());
    EXPECT_EQ(midi.seen, (std::vector<std::string>{"5=1", "6=0"}));
    EXPECT_EQ(crosspoint.seen, std::vector<std::string>{"0=1"});
}
