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
#include "SoloRackDefaultProgram.h"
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

TEST(DefaultProgram, HostsTheEffectBeforeATwoByTwoCrosspointOnTwoUnityChains)
{
    const auto program = solorack::BuildDefaultProgram("MVerb", 2);
    const auto& chains = program->GetChainConfigs()->GetChainConfig();
    ASSERT_EQ(chains.size(), 2u);
    const char* names[] = {"Input", "Output"};
    for (int32_t id : {0, 1}) {
        const auto chain = std::dynamic_pointer_cast<CZVNChainCfg>(chains.at(id));
        EXPECT_EQ(chain->GetChainName(), names[id]);
        EXPECT_EQ(chain->GetChainType(), names[id]);
        EXPECT_EQ(chain->GetContentID(), id);
        EXPECT_EQ(chain->GetInputChannelsSetup(), (std::vector<int32_t>{0, 1}));
        EXPECT_EQ(chain->GetOutputChannelsSetup(), (std::vector<int32_t>{0, 1}));
        EXPECT_EQ(chain->GetInputLevels(), (std::vector<float>{1.0f, 1.0f}));
        EXPECT_EQ(chain->GetOutputLevels(), (std::vector<float>{1.0f, 1.0f}));
        EXPECT_EQ(chain->GetChannelNames(), (std::vector<std::string>{"Channel 0", "Channel 1"}));
    }
    EXPECT_EQ(Effect(*program, 0, 0).GetName(), "MVerb");
    EXPECT_EQ(Effect(*program, 0, 1).GetName(), "Crosspoint 2 x 2");
    EXPECT_TRUE(Content(*program, 1).GetEffectModules().empty());
    EXPECT_TRUE(solorack::HasUsableProgram(WithProgram(program), "MVerb", 2));
}

TEST(DefaultProgram, OnlyAProgramShapedLikeTheDefaultWithTheSameEffectStays)
{
    using Change = std::function<void(CZVNProgramCfg&)>;
    const struct {
        const char* what;
        Change change;
        bool usable;
    } cases[] = {
        {"the default itself", [](CZVNProgramCfg&) {}, true},
        {"a third chain",
         [](CZVNProgramCfg& p) { p.GetChainConfigs()->GetChainConfig()[2] = std::make_shared<CZVNChainCfg>(); },
         false},
        {"another effect under key 0", [](CZVNProgramCfg& p) { Effect(p, 0, 0).SetName("kolGren Free"); }, false},
        {"a 1 x 1 cross point", [](CZVNProgramCfg& p) { Effect(p, 0, 1).SetName("Crosspoint 1 x 1"); }, false},
        {"no cross point", [](CZVNProgramCfg& p) { Content(p, 0).GetEffectModules().erase(1); }, false},
        {"chains 0 and 2",
         [](CZVNProgramCfg& p) {
             auto& chains = p.GetChainConfigs()->GetChainConfig();
             chains[2] = chains[1];
             chains.erase(1);
         },
         false},
        {"no chains at all", [](CZVNProgramCfg& p) { p.GetChainConfigs()->GetChainConfig().clear(); }, false},
    };
    for (const auto& c : cases) {
        const auto program = solorack::BuildDefaultProgram("MVerb", 2);
        c.change(*program);
        EXPECT_EQ(solorack::HasUsableProgram(WithProgram(program), "MVerb", 2), c.usable) << c.what;
    }
    EXPECT_TRUE(solorack::HasUsableProgram(nullptr, "MVerb", 2)) << "nothing to replace yet";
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
    EXPECT_EQ(program.lastData, TextOf(*solorack::BuildDefaultProgram("MVerb", 2)));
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
    test.App().GetMainWindow()->SetConfiguration(WithProgram(solorack::BuildDefaultProgram("kolGren Free", 2)));
    test.App().CreateDefaultProgram();
    test.Engine()->ProcessQueues();

    EXPECT_TRUE(program.seen.empty());
    EXPECT_EQ(midi.seen, (std::vector<std::string>{"5=1", "6=0"}));
    EXPECT_EQ(crosspoint.seen, std::vector<std::string>{"0=1"});
}
