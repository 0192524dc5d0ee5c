// Programs that can never sound are refused with the key at fault, where a
// user meets them: tonehost-cli render of a program file, and a program file
// opened in the engine.
#include "CZVNASIOCfg.h"
#include "CZVNApplicationConnection.h"
#include "CZVNAudioParameterCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHeadlessConnection.h"
#include "CZVNHostController.h"
#include "CZVNProgram.h"
#include "CZVNProgramCfg.h"
#include "RunCommand.h"
#include "SoundFileHelpers.h"
#include "TempDir.h"
#include "ZVNDefaultProgram.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

using namespace kgtest;

namespace {

// Checks that a program which cannot sound is refused, and that the refusal names the key at
// fault, both in tonehost-cli render and when the engine opens a program file. Cases() holds the
// table: each entry spoils a fresh cross-point-only default program and gives the text the refusal
// must contain, or an empty key when the program must still be accepted. The render test saves
// each spoilt program as a plist and runs the command line tool on it. The engine test opens only
// the refused cases in a running CZVNProgram, whose errors a headless GUI collects, and then
// checks that a program refused in Configure is built once its configuration is repaired.
std::shared_ptr<CZVNChainCfg> Chain(CZVNProgramCfg& program, int32_t id)
{
    // The cast yields null if the entry is no CZVNChainCfg, and every caller dereferences the
    // result unchecked, so the id must name a chain the program has.
    return std::dynamic_pointer_cast<CZVNChainCfg>(program.GetChainConfigs()->GetChainConfig().at(id));
}

/** The input content's cross point. */
CZVNEffectModuleCfg& CrossPoint(CZVNProgramCfg& program)
{
    // Content 0 is the input content, and its module entry 1 is the cross point; CrosspointProgram
    // erases entry 0, yet this lookup still uses 1.
    auto content = std::dynamic_pointer_cast<CZVNChainContentCfg>(program.GetChainContents()->GetChainContent().at(0));
    return *std::dynamic_pointer_cast<CZVNEffectModuleCfg>(content->GetEffectModules().at(1));
}

/** Stores `target` as the "Target Chain Id" of the input content's cross point. */
void Aim(CZVNProgramCfg& program, double target)
{
    // Assigning the parameter list replaces it whole, so the target is the cross point's only
    // parameter when the program is checked.
    auto parameter = std::make_shared<CZVNAudioParameterCfg>();
    parameter->SetValue(target);
    CrossPoint(program).GetParameters() = {parameter};
}

// Returns 0 to count-1 in order; for example, 3 gives {0, 1, 2}.
std::vector<int32_t> FirstChannels(int32_t count)
{
    std::vector<int32_t> channels;
    for (int32_t c = 0; c < count; ++c)
        channels.push_back(c);
    return channels;
}

/** The default program with its cross point only (no plug-in to find). */
std::shared_ptr<CZVNProgramCfg> CrosspointProgram()
{
    // Entry 0 of the input content is the plug-in; removing it lets render run with a plug-in
    // folder that does not exist.
    auto program = BuildDefaultProgram("unused");
    auto input = std::dynamic_pointer_cast<CZVNChainContentCfg>(program->GetChainContents()->GetChainContent().at(0));
    input->GetEffectModules().erase(0);
    return program;
}

/** A stereo driver as the program sees it: the audio module's configuration. */
class StereoDriver : public CZVNModule {
public:
    // Lists two input and two output channels, so the open test judges channels such as 7 or
    // 1000000 against a stereo device.
    explicit StereoDriver(std::shared_ptr<CZVNHostController> controller)
        : CZVNModule(std::move(controller), "<dict><key>ASIO Host Configuration</key></dict>")
    {
        auto properties = std::make_shared<CZVNAudioPropertiesCfg>();
        for (int32_t c = 0; c < 2; ++c) {
            properties->GetInputChannels()[c] = "In";
            properties->GetOutputChannels()[c] = "Out";
        }
        auto asio = std::make_shared<CZVNASIOCfg>();
        asio->SetAudioProperties(properties);
        CZVNModule::SetConfiguration(asio);
        // Registration here is paired with UnregisterFromController in the destructor, so the
        // module is known to the controller for exactly its own lifetime.
        RegisterWithController(zvnevent::kEngineConnection);
    }
    ~StereoDriver() override { UnregisterFromController(); }
};

struct Case {
    const char* what;
    std::function<void(CZVNProgramCfg&)> spoil;
    const char* key; ///< what the refusal names; empty: the program is fine
};

const std::vector<Case>& Cases()
{
    // Built once and shared by both tests; each spoil changes only the program it is handed, so
    // every case starts from a fresh CrosspointProgram.
    static const std::vector<Case> cases{
        {"as built", [](CZVNProgramCfg&) {}, ""},
        {"one input channel set to none", [](CZVNProgramCfg& p) { Chain(p, 0)->GetInputChannelsSetup()[1] = -1; }, ""},
        {"an input channel -2, the first number below none",
         [](CZVNProgramCfg& p) { Chain(p, 0)->GetInputChannelsSetup()[1] = -2; }, "\"Input Channels Setup\""},
        {"an output channel -2, the first number below none",
         [](CZVNProgramCfg& p) { Chain(p, 1)->GetOutputChannelsSetup()[1] = -2; }, "\"Output Channels Setup\""},
        {"one output channel set to none", [](CZVNProgramCfg& p) { Chain(p, 1)->GetOutputChannelsSetup()[1] = -1; },
         ""},
        {"input channels 1000000 and -5",
         [](CZVNProgramCfg& p) {
             // -5 is below the none value -1, and 1000000 is far past any channel, so both entries
             // are out of range.
             Chain(p, 0)->SetInputChannelsSetup({1000000, -5});
         },
         "\"Input Channels Setup\""},
        {"input channels the driver lacks",
         [](CZVNProgramCfg& p) {
             Chain(p, 0)->SetInputChannelsSetup({1000000, 7});
         },
         "\"Input Channels Setup\""},
        {"an output channel -3", [](CZVNProgramCfg& p) { Chain(p, 1)->GetOutputChannelsSetup()[0] = -3; },
         "\"Output Channels Setup\""},
        {"input content 999999", [](CZVNProgramCfg& p) { Chain(p, 0)->SetContentID(999999); }, "\"Content ID\""},
        {"an output chain of a type the engine does not know",
         [](CZVNProgramCfg& p) { Chain(p, 1)->SetChainType("Outptu"); }, "\"Chain Type\" of chain \"Output\""},
        {"a chain without a type", [](CZVNProgramCfg& p) { Chain(p, 0)->SetChainType(""); }, "\"Chain Type\""},
        {"two input chains and no output chain", [](CZVNProgramCfg& p) { Chain(p, 1)->SetChainType("Input"); },
         "no chain has \"Chain Type\" \"Output\""},
        {"the cross point aimed at the output chain", [](CZVNProgramCfg& p) { Aim(p, 1.0); }, ""},
        {"the cross point aimed at none", [](CZVNProgramCfg& p) { Aim(p, -1.0); }, ""},
        {"the cross point aimed at its own chain", [](CZVNProgramCfg& p) { Aim(p, 0.0); }, "\"Target Chain Id\""},
        {"the cross point aimed at chain 99", [](CZVNProgramCfg& p) { Aim(p, 99.0); }, "\"Target Chain Id\""},
        {"the cross point aimed at NaN", [](CZVNProgramCfg& p) { Aim(p, std::numeric_limits<double>::quiet_NaN()); },
         "\"Target Chain Id\""},
        {"the cross point aimed at an input chain",
         [](CZVNProgramCfg& p) {
             // Copies chain 0 as chain 2, giving a second input chain, so aiming at 2 is refused
             // for pointing at an input rather than an output.
             auto second = std::make_shared<CZVNChainCfg>();
             *second = *Chain(p, 0);
             p.GetChainConfigs()->GetChainConfig()[2] = second;
             Aim(p, 2.0);
         },
         "\"Target Chain Id\""},
        {"a cross point of 257 x 257", [](CZVNProgramCfg& p) { CrossPoint(p).SetName("Crosspoint 257 x 257"); },
         "a cross point has 0 to 256 inputs and outputs"},
        {"empty input levels", [](CZVNProgramCfg& p) { Chain(p, 0)->GetInputLevels().clear(); }, "\"Input Levels\""},
        {"one output level short", [](CZVNProgramCfg& p) { Chain(p, 1)->GetOutputLevels().pop_back(); },
         "\"Output Levels\""},
        {"100000 input channels with two levels",
         [](CZVNProgramCfg& p) { Chain(p, 0)->SetInputChannelsSetup(FirstChannels(100000)); }, "\"Input Levels\""},
        {"100000 input channels with as many levels",
         [](CZVNProgramCfg& p) {
             Chain(p, 0)->SetInputChannelsSetup(FirstChannels(100000));
             Chain(p, 0)->SetInputLevels(std::vector<float>(100000, 1.0f));
         },
         ""},
    };
    return cases;
}

} // namespace

TEST(SilentProgram, RenderRefusesItNamingTheKey)
{
    TempDir dir;
    const std::string in = dir.folder() + "in.wav";
    // The same input sound serves every case; only the program file changes between runs.
    WriteTone(in, 4800, 48000, 2);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        auto program = CrosspointProgram();
        c.spoil(*program);
        const std::string path = dir.folder() + "program.plist";
        const std::string out = dir.folder() + "out.wav";
        ASSERT_EQ(program->GetDictionary()->SerializeToFile(path), 0);
        // Removing the output first means the later exists check sees only what this run left, not
        // an earlier case's file.
        std::filesystem::remove(out);
        // HOME and XDG_CONFIG_HOME point into the temporary folder, so no user settings reach the
        // tool, and the plug-in folder named there does not exist.
        const auto run = RunCommand("XDG_CONFIG_HOME='" + dir.folder() + "config' HOME='" + dir.folder() + "home' " +
                                    KG_BUILD_DIR + "/bin/tonehost-cli render '" + path + "' '" + in + "' '" + out +
                                    "' --plugin-folder '" + dir.folder() + "none'");
        // An empty key marks a program that must render; any other key must appear in the output,
        // beside the general refusal, with no output file written.
        if (*c.key == '\0') {
            EXPECT_EQ(run.status, 0) << run.out;
        } else {
            EXPECT_NE(run.status, 0) << run.out;
            EXPECT_NE(run.out.find(c.key), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("cannot build the program"), std::string::npos) << run.out;
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
}

TEST(SilentProgram, OpeningItLeavesTheRunningProgram)
{
    TempDir dir;
    std::vector<std::string> errors;
    CZVNApplicationConnection engine;
    CZVNHeadlessConnection gui{[&errors](const std::string&, const std::string& text) { errors.push_back(text); },
                               kZVNDefaultEffectName};
    // Each side is attached to the other, with the GUI started between the two attachments.
    engine.AttachPeer(&gui);
    gui.Start("", false);
    gui.AttachPeer(&engine);
    // The driver exists before Configure, so channel checks in Open are made against its two
    // channels.
    StereoDriver driver(engine.GetController());
    auto live = CrosspointProgram();
    CZVNProgram program(engine.GetController());
    ASSERT_EQ(program.Configure(live), 0);
    // The live configuration is serialized here so that each refused open can be compared against
    // it.
    std::string before;
    live->GetDictionary()->SerializeToString(before);

    for (const Case& c : Cases()) {
        // Accepted cases are skipped, because opening them would replace the live program and
        // break the comparison.
        if (*c.key == '\0')
            continue;
        SCOPED_TRACE(c.what);
        errors.clear();
        auto spoilt = CrosspointProgram();
        c.spoil(*spoilt);
        const std::string path = dir.folder() + "program.plist";
        ASSERT_EQ(spoilt->GetDictionary()->SerializeToFile(path), 0);
        program.Open(path);
        // Each refusal must give exactly one error, which carries both the path and the key at
        // fault.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Can't open program: " + path + "!"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.key), std::string::npos) << errors[0];
        std::string after;
        live->GetDictionary()->SerializeToString(after);
        EXPECT_EQ(after, before);
    }
    // A program refused at start is told, and built once it can sound.
    CZVNProgram refused(engine.GetController(), "<dict><key>Refused Program</key></dict>");
    auto spoilt = CrosspointProgram();
    Chain(*spoilt, 0)->SetContentID(999999);
    errors.clear();
    // Configure returns 1 for a refused program and leaves it unconfigured.
    EXPECT_EQ(refused.Configure(spoilt), 1);
    EXPECT_FALSE(refused.IsConfigured());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("The program cannot sound: \"Content ID\""), std::string::npos) << errors[0];
    // Content 0 exists, so the repaired program can sound and SetConfiguration builds it.
    Chain(*spoilt, 0)->SetContentID(0);
    refused.SetConfiguration(spoilt);
    EXPECT_TRUE(refused.IsConfigured());
}
