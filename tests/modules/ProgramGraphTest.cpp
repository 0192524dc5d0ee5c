/*
 * Checks how a program builds and runs its chain graph: blocks reach the driver output scaled by
 * chain levels, chains run inputs, then groups, then outputs in ascending id, and configuration
 * changes add, remove or rebuild chains, buses and units. Each test loads a graph from chain specs
 * and contents through kgtest::Program or PassThroughProgram, drives one or more 64-frame blocks
 * and reads output samples, gains, links or posted levels. ChainOf looks a chain up by id, and
 * LinkedIds lists the ids a chain sends to, in the order its link map yields them.
 */
#include "CZVNChain.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContent.h"
#include "CZVNChainContents.h"
#include "CZVNChains.h"
#include "CZVNChainsCfg.h"
#include "CZVNProgramCfg.h"
#include "ProgramFixture.h"
#include "ZVNKeyAddress.h"

#include <algorithm>

namespace {

using kgtest::ChainSpec;
using kgtest::Effect;

class ProgramGraph : public kgtest::ProgramFixture {
protected:
    std::shared_ptr<CZVNChain> ChainOf(int32_t id) { return program->GetChains()->GetChain(id); }
    std::vector<int32_t> LinkedIds(int32_t id)
    {
        std::vector<int32_t> ids;
        for (const auto& [other, bus] : ChainOf(id)->GetLinkedChains())
            ids.push_back(other);
        return ids;
    }
};

TEST_F(ProgramGraph, ALevelOfHalfReachesTheDriverAsAQuarterInTheSameBlock)
{
    Load(kgtest::PassThroughProgram(0.5f));
    EXPECT_EQ(2, host.loads);
    FillInput(1.0f, -0.5f);
    Block();
    EXPECT_FLOAT_EQ(0.25f, Out(0, 0));
    // The last frame of the second channel shows the whole block is scaled: -0.5 times a quarter
    // is -0.125.
    EXPECT_FLOAT_EQ(-0.125f, Out(1, 63));
}

TEST_F(ProgramGraph, ProcessBeforeConfigureOnlyClearsTheOutput)
{
    // A program that was never configured must still zero the output: the 3.0 left at frame 5
    // reads 0 after one block.
    program = std::make_shared<CZVNProgram>(broker);
    output.GetBuffer(0)->GetSamples()[5] = 3.0f;
    Block();
    EXPECT_FLOAT_EQ(0.0f, Out(0, 5));
}

TEST_F(ProgramGraph, ChainsRunInputsThenGroupsThenOutputsInAscendingId)
{
    // input 0 -> group 2 -> group 1 -> output 3: group 1 runs before group 2,
    // so what group 2 sends it waits in group 1's work bus for the next block.
    Load(kgtest::Program({{0, {"Input", 0, {0, 1}, {1, 1}, {}, {}}},
                          {2, {"Group", 2, {0, 1}, {1, 1}, {0, 1}, {1, 1}}},
                          {1, {"Group", 1, {0, 1}, {1, 1}, {0, 1}, {1, 1}}},
                          {3, {"Output", 3, {}, {}, {0, 1}, {1, 1}}}},
                         {{0, {Effect("Crosspoint 2 x 2", {2})}},
                          {2, {Effect("Crosspoint 2 x 2", {1})}},
                          {1, {Effect("Crosspoint 2 x 2", {3})}},
                          {3, {}}}));
    FillInput(1.0f, 1.0f);
    Block();
    // Block one: input 0 feeds group 2, which sends into group 1's work bus, but group 1 has
    // already run, so the output stays 0. Block two, with silent input, lets group 1 pass the held
    // 1.0 to the output; block three finds nothing held.
    EXPECT_FLOAT_EQ(0.0f, Out(0));
    FillInput(0.0f, 0.0f);
    Block();
    EXPECT_FLOAT_EQ(1.0f, Out(0));
    Block();
    EXPECT_FLOAT_EQ(0.0f, Out(0)) << "work buses start every block from zero";

    // Input 0 is linked to both groups and the output, each group to the other group and the
    // output, and the output chain to nothing.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), LinkedIds(0));
    EXPECT_EQ((std::vector<int32_t>{2, 3}), LinkedIds(1)) << "a group is never linked to itself";
    EXPECT_EQ((std::vector<int32_t>{1, 3}), LinkedIds(2));
    EXPECT_TRUE(LinkedIds(3).empty());
}

TEST_F(ProgramGraph, AGroupsInputLevelAndMuteShapeWhatPassesThroughIt)
{
    // input 0 -> group 1 (input level 0.5) -> output 2, all in one block.
    Load(kgtest::Program({{0, {"Input", 0, {0, 1}, {1, 1}, {}, {}}},
                          {1, {"Group", 1, {0, 1}, {0.5f, 0.5f}, {0, 1}, {1, 1}}},
                          {2, {"Output", 2, {}, {}, {0, 1}, {1, 1}}}},
                         {{0, {Effect("Crosspoint 2 x 2", {1})}}, {1, {Effect("Crosspoint 2 x 2", {2})}}, {2, {}}}));
    FillInput(1.0f, -1.0f);
    Block();
    // Input 1.0 and -1.0 times the group's input level of 0.5.
    EXPECT_FLOAT_EQ(0.5f, Out(0, 10)) << "the group's input level";
    EXPECT_FLOAT_EQ(-0.5f, Out(1, 10));

    auto group = ChainOf(1);
    ASSERT_NE(nullptr, group);
    group->GetChainConfiguration()->SetChannelsMute({true, false});
    // Each change to the chain configuration is followed by UpdateChannels before the next block,
    // and the test relies on that call to see the new mutes.
    group->UpdateChannels();
    Block();
    EXPECT_FLOAT_EQ(0.0f, Out(0, 10)) << "a muted input channel of the group";
    EXPECT_FLOAT_EQ(-0.5f, Out(1, 10));

    group->GetChainConfiguration()->SetChannelsMute({false, false});
    group->GetChainConfiguration()->SetMute(true);
    group->UpdateChannels();
    Block();
    EXPECT_FLOAT_EQ(0.0f, Out(0, 10)) << "the muted group";
    EXPECT_FLOAT_EQ(0.0f, Out(1, 10));
}

TEST_F(ProgramGraph, ChainsAreAddedUnderTheNextIdAndRemovedWithTheirEntries)
{
    Load(kgtest::Program({{0, {"Output", 0, {}, {}, {0, 1}, {1, 1}}}, {1, {"Output", 0, {}, {}, {0, 1}, {1, 1}}}},
                         {{0, {}}}));
    // A program file with such a chain is refused before it runs; one that
    // arrives in a running program is passed over.
    auto bogus = std::make_shared<CZVNChainCfg>();
    bogus->SetChainType("Bogus");
    programCfg->GetChainConfigs()->GetChainConfig()[5] = bogus;
    program->SetConfiguration(programCfg);
    // Chains 0 and 1 exist, and configuration 5 has a type no chain is made for.
    EXPECT_EQ(nullptr, ChainOf(5)) << "an unknown chain type makes no chain";
    auto chains = program->GetChains();
    chains->OnCreateConfiguration("<dict><key>Chain Type</key><string>Group</string></dict>");
    // The created chain takes id 6, one past the highest configuration key 5, even though key 5
    // built no chain.
    ASSERT_NE(nullptr, ChainOf(6));
    EXPECT_EQ(CZVNChain::Kind::Group, ChainOf(6)->GetKind());

    programCfg->GetChainConfigs()->GetChainConfig().clear();
    program->SetConfiguration(programCfg);
    // The chains object fetched earlier is still the live one and is now empty; a block then
    // clears the 1.0 left in the output.
    EXPECT_TRUE(chains->GetChains().empty());
    output.GetBuffer(0)->GetSamples()[0] = 1.0f;
    Block();
    EXPECT_FLOAT_EQ(0.0f, Out(0));
}

TEST_F(ProgramGraph, MuteLinkAndChannelParametersShapeTheGains)
{
    Load(kgtest::Program({{0, {"Output", 0, {}, {}, {0, -1, 1}, {0.5f, 0.5f, 0.5f}}}}, {{0, {}}}));
    auto chain = ChainOf(0);
    chain->GetChainConfiguration()->SetChannelsMute({false, false, false});
    chain->UpdateChannels();
    // The output setup {0, -1, 1} with levels of 0.5 gives gains {0.5, 0, 0.5}.
    EXPECT_EQ((std::vector<float>{0.5f, 0.0f, 0.5f}), chain->GetOutputGains()) << "-1 mixes nothing";

    // Unlinked, a level change touches only its own entry.
    chain->SetParameter("", CZVNChain::kOutputLevels + 2, 0.25);
    EXPECT_EQ((std::vector<float>{0.5f, 0.0f, 0.25f}), chain->GetOutputGains());
    chain->GetChainConfiguration()->SetLink(true);
    chain->SetParameter("", CZVNChain::kOutputLevels + 0, 0.75);
    // Linked, setting entry 0 to 0.75 moves every mixing entry, while the -1 entry stays 0.
    EXPECT_EQ((std::vector<float>{0.75f, 0.0f, 0.75f}), chain->GetOutputGains()) << "linked: every level";
    chain->SetParameter("", CZVNChain::kChannelsMute + 1, 1.0);
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 0.0f}), chain->GetOutputGains()) << "linked: every mute";
    chain->SetParameter("", CZVNChain::kChannelsMute + 1, 0.0);
    chain->SetParameter("", CZVNChain::kMute, 1.0);
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 0.0f}), chain->GetOutputGains());

    double value = -7.0;
    // value starts at -7 so the read is seen to overwrite it with entry 1's -1; the read of entry
    // 9 then leaves that -1 in place.
    chain->GetParameter(CZVNChain::kOutputSetup + 1, value);
    EXPECT_EQ(-1.0, value);
    chain->GetParameter(CZVNChain::kOutputSetup + 9, value);
    EXPECT_EQ(-1.0, value) << "an entry that does not exist leaves the value";
    chain->SetParameter("", CZVNChain::kContentId, 1e300); // out of range: no content, no crash
    Block();
}

TEST_F(ProgramGraph, LevelsArePostedEveryBlockUnderTheChainsOwnAddress)
{
    Load(kgtest::PassThroughProgram());
    ChainOf(0)->SetParameter("", CZVNChain::kMute, 1.0);
    // Registers on the GUI connection under chain 0's configuration address, so it receives the
    // levels chain 0 posts.
    struct Listener : CZVNModule {
        Listener(std::shared_ptr<CZVNHostController> controller, std::string name)
            : CZVNModule(std::move(controller), std::move(name))
        {
            RegisterWithController(zvnevent::kGuiConnection);
        }
        ~Listener() override { UnregisterFromController(); }
        int32_t SetParameter(const std::string&, int32_t index, double value) override
        {
            records.emplace_back(index, value);
            return 0;
        }
        std::vector<std::pair<int32_t, double>> records;
    } listener(broker, MakeChainConfigKeyAddress(0));
    FillInput(1.0f, 1.0f);
    Block();
    Block();
    broker->ProcessQueues();
    // Two work levels and two destination levels per block, muted or not.
    ASSERT_EQ(8u, listener.records.size());
    EXPECT_EQ(CZVNChain::kWorkLevel, listener.records[0].first);
    EXPECT_EQ(CZVNChain::kDestinationLevel + 1, listener.records[3].first);
    EXPECT_EQ(0.0, listener.records[0].second) << "a muted input takes nothing";
}

TEST_F(ProgramGraph, MismatchedListsSayErrorAndSkipTheInput)
{
    // A program file like this is refused before it runs; lists that come
    // apart in a running program are met here.
    Load(kgtest::Program({{0, {"Input", 0, {0, 1}, {1, 1}, {}, {}}}, {1, {"Output", 1, {}, {}, {0, 1}, {1, 1}}}},
                         {{0, {Effect("Crosspoint 2 x 2", {1})}}, {1, {}}}));
    testing::internal::CaptureStdout();
    // Chain 0 keeps two channels but gets one input level, so its lists no longer match.
    std::dynamic_pointer_cast<CZVNChainCfg>(programCfg->GetChainConfigs()->GetChainConfig().at(0))
        ->SetInputLevels({1.0f});
    program->SetConfiguration(programCfg);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, said.find("Error"));
    FillInput(1.0f, 1.0f);
    Block();
    // The input chain is skipped, so nothing reaches the output.
    EXPECT_FLOAT_EQ(0.0f, Out(0));
}

TEST_F(ProgramGraph, ABufferSizeThatCannotBeAllocatedIsRefusedAndTheBusesKept)
{
    Load(kgtest::PassThroughProgram());
    auto chain = ChainOf(2);
    const auto before = chain->GetWorkBus();
    testing::internal::CaptureStderr();
    // 0x3FFFFFFF is 1073741823 frames, too many to allocate, and -5 is refused too; the message
    // names the size and the work bus pointer stays the same.
    chain->OnDriverPropsChanged(kgtest::Properties(0x3FFFFFFF));
    chain->OnDriverPropsChanged(kgtest::Properties(-5));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("Buffer Size 1073741823"));
    EXPECT_EQ(before, chain->GetWorkBus());
    FillInput(1.0f, 1.0f);
    Block();
    // The kept buses still pass input 1.0 through at 1.0.
    EXPECT_FLOAT_EQ(1.0f, Out(0));
}

TEST_F(ProgramGraph, NewAudioPropertiesRebuildBusesAndRelink)
{
    Load(kgtest::PassThroughProgram());
    auto properties = kgtest::Properties(128);
    for (const auto& [id, chain] : program->GetChains()->GetChains())
        chain->OnDriverPropsChanged(properties);
    EXPECT_EQ(128, ChainOf(1)->GetWorkBus()->GetCapacity());
    // Chain 0's link to chain 1 must point at the rebuilt bus, not the old one.
    EXPECT_EQ(ChainOf(1)->GetWorkBus(), ChainOf(0)->GetLinkedChains().at(1)) << "relinked to the new bus";
    CZVNAudioBus<float> in(0, 48000.0), out(1, 48000.0);
    in.Resize(2, 128, 128);
    out.Resize(2, 128, 128);
    in.GetBuffer(0)->GetSamples()[127] = 1.0f;
    // New 128-frame driver buses match the rebuilt capacity, and a sample at frame 127 arrives at
    // frame 127.
    program->Process(in, out);
    EXPECT_FLOAT_EQ(1.0f, out.GetBuffer(0)->GetSamples()[127]);
}

TEST_F(ProgramGraph, AContentKeepsMatchingUnitsAndReplacesRenamedOnes)
{
    Load(kgtest::Program({{0, {"Output", 0, {}, {}, {0, 1}, {1, 1}}}},
                         {{0, {Effect(kgtest::kTestGainName, {0.5}), Effect("Crosspoint 2 x 2"), Effect("")}}}));
    auto content = program->GetChainContents()->GetContent(0);
    // Three effects are listed, but the empty name makes no unit.
    ASSERT_EQ(2u, content->GetUnits().size()) << "an empty effect name makes no unit";
    const auto gain = content->GetUnit(0);
    program->SetConfiguration(programCfg);
    // Reapplying an unchanged configuration keeps the same unit object and loads nothing new.
    EXPECT_EQ(gain, content->GetUnit(0));
    EXPECT_EQ(2, host.loads);

    FillInput(1.0f, 1.0f);
    Block(); // output chains run cross points through Process: a plain pass-through
    EXPECT_FLOAT_EQ(0.0f, Out(0)) << "nothing reaches an output chain's work bus without a sender";

    auto contentCfg =
        std::static_pointer_cast<CZVNChainContentCfg>(programCfg->GetChainContents()->GetChainContent()[0]);
    std::static_pointer_cast<CZVNEffectModuleCfg>(contentCfg->GetEffectModules()[1])->SetName("Crosspoint 2 x 1");
    program->SetConfiguration(programCfg);
    // Renaming effect 1 loads one unit more and replaces unit 1 only.
    EXPECT_EQ(3, host.loads);
    EXPECT_EQ("Crosspoint 2 x 1", content->GetUnit(1)->GetEffectName());
}

} // namespace
