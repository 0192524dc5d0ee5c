/*
 * Checks how the application's default-program step treats the current program. A program built
 * for another effect is replaced and sent to the engine as a single "config 256" message. A usable
 * stored program is kept, and in both cases the MIDI and crosspoint parameter records are sent.
 * Recorders registered under dictionary key addresses capture what reaches the engine, and results
 * are compared as serialized text. The last test seeds the engine and the window with a program
 * left by another plug-in, then checks that switching clears every trace of it on both sides.
 */
#include "AppTestSupport.h"
#include "CZVNApplicationCfg.h"
#include "CZVNAudioParameterCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgram.h"
#include "CZVNProgramCfg.h"
#include "CZVNRenderEpoch.h"
#include "CZVNSoloRackMainWnd.h"
#include "GraphFakes.h"
#include "ZVNDefaultProgram.h"
#include "ZVNKeyAddress.h"

#include <gtest/gtest.h>

#include <functional>

using soloracktest::AppUnderTest;
using soloracktest::Recorder;

namespace {

// Serializes through the object's dictionary, so two configurations compare equal exactly when
// their text matches.
std::string TextOf(CZVNSerializableClass& object)
{
    std::string text;
    object.GetDictionary()->SerializeToString(text);
    return text;
}

// Places the program in an otherwise fresh application configuration as its preferences' current
// program, which is the form the main window takes.
std::shared_ptr<CZVNApplicationCfg> WithProgram(const std::shared_ptr<CZVNProgramCfg>& program)
{
    auto application = std::make_shared<CZVNApplicationCfg>();
    application->GetPreferences()->SetCurrentProgram(program);
    return application;
}

CZVNChainContentCfg& Content(CZVNProgramCfg& program, int32_t id)
{
    // The lookup uses at, which throws when the content id is absent.
    return *std::dynamic_pointer_cast<CZVNChainContentCfg>(program.GetChainContents()->GetChainContent().at(id));
}

CZVNEffectModuleCfg& Effect(CZVNProgramCfg& program, int32_t content, int32_t effect)
{
    return *std::dynamic_pointer_cast<CZVNEffectModuleCfg>(Content(program, content).GetEffectModules().at(effect));
}

/** A program as a VST 3 plug-in "Other Amp" leaves it stored: the default
 *  shape, with what the plug-in host wrote of the effect after loading it. */
std::shared_ptr<CZVNProgramCfg> ProgramLeftByOtherAmp()
{
    // Starts from the default shape and fills the first effect of content 0 with host-written
    // data: kind, path, identifier, both states, a program name and three parameters at 0.75. The
    // switch must clear all of these.
    auto program = BuildDefaultProgram("Other Amp", 2);
    CZVNEffectModuleCfg& effect = Effect(*program, 0, 0);
    effect.SetModuleKind("VST 3");
    effect.SetModulePath("/usr/lib/vst3/Other Amp.vst3");
    effect.SetIdentifier("VST3 0123456789ABCDEF0123456789ABCDEF");
    effect.SetState({'a', 'm', 'p'});
    effect.SetControllerState({'u', 'i'});
    effect.SetLastProgramName("Crunch");
    for (const char* name : {"Drive", "Bass", "Treble"}) {
        auto parameter = std::make_shared<CZVNAudioParameterCfg>();
        parameter->SetName(name);
        parameter->SetValue(0.75);
        effect.GetParameters().push_back(parameter);
    }
    return program;
}

std::shared_ptr<CZVNProgramCfg> Copy(CZVNProgramCfg& program)
{
    // Round-trips through text, so the window gets its own object with equal content rather than
    // the engine's pointer.
    auto copy = std::make_shared<CZVNProgramCfg>();
    copy->GetDictionary()->DeserializeFromString(TextOf(program));
    return copy;
}

} // namespace

TEST(DefaultProgram, AProgramHostingAnotherEffectIsReplaced)
{
    AppUnderTest test;
    // The second argument is the key address the recorder listens on, here the current program
    // entry.
    Recorder program(test.Engine(), "<dict><key>Current Program</key></dict>");
    test.Start();
    test.App().GetMainWindow()->SetConfiguration(WithProgram(BuildDefaultProgram("kolGren Free", 2)));
    test.App().SetEffectName("MVerb");
    test.App().CreateDefaultProgram();
    // A program for a different effect is replaced by exactly one config message carrying the new
    // default program.
    ASSERT_EQ(program.seen, std::vector<std::string>{"config 256"});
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
    // Processing the engine's queues before the checks lets the queued records reach their
    // recorders.
    test.Engine()->ProcessQueues();

    ASSERT_EQ(program.seen, std::vector<std::string>{"config 256"});
    EXPECT_EQ(program.lastData, TextOf(*BuildDefaultProgram("MVerb", 2)));
    // The MIDI record sets index 5 to 1 and index 6 to 0. The crosspoint for content 0, effect 1
    // gets index 0 set to 1.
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

    // With no effect name set, the stored program is kept, so no config message reaches the
    // engine.
    EXPECT_TRUE(program.seen.empty());
    EXPECT_EQ(midi.seen, (std::vector<std::string>{"5=1", "6=0"}));
    EXPECT_EQ(crosspoint.seen, std::vector<std::string>{"0=1"});
}

// Switching the hosted plug-in: the stored program hosting another plug-in
// is replaced whole, on the engine side (which the preferences file keeps)
// and in the window's copy, whether the new plug-in is named by its effect
// name or by its file. Nothing the previous plug-in's host wrote may survive:
// a kept kind or file makes the host look for the wrong plug-in, a kept
// state would be handed to the new one.
TEST(DefaultProgram, SwitchingThePlugInLeavesNothingOfThePreviousOne)
{
    struct Case {
        const char* asked;
        std::string name;
        std::string path;
        size_t parameters;
    };
    // A plug-in asked for by effect name keeps that name, with no path and one parameter. A file
    // is stored as the module path, with an empty name and no parameters.
    const Case cases[] = {
        {kgtest::kTestGainName, kgtest::kTestGainName, "", 1},
        {"/usr/lib/vst/Test Gain.so", "", "/usr/lib/vst/Test Gain.so", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        AppUnderTest test;
        kgtest::FakeAudioModule audio(test.Engine());
        kgtest::StandInPlugInHost host(test.Engine());
        const auto stored = ProgramLeftByOtherAmp();
        auto engineProgram = std::make_shared<CZVNProgram>(test.Engine());
        // Configure must return 0 before the stored program becomes the engine's configuration, so
        // both sides start from the Other Amp program.
        ASSERT_EQ(engineProgram->Configure(stored), 0);
        engineProgram->SetConfiguration(stored);
        test.Start();
        const auto windowCopy = Copy(*stored);
        test.App().GetMainWindow()->SetConfiguration(WithProgram(windowCopy));

        test.App().SetEffectName(c.asked);
        test.App().CreateDefaultProgram();
        test.Engine()->ProcessQueues();
        // Both controllers' queues are processed, so the change reaches both the engine program
        // and the window's copy.
        test.App().GetController()->ProcessQueues();

        for (const auto& [side, program] : {std::pair{"engine", stored}, std::pair{"window", windowCopy}}) {
            SCOPED_TRACE(side);
            const CZVNEffectModuleCfg& effect = Effect(*program, 0, 0);
            EXPECT_EQ(effect.GetName(), c.name);
            EXPECT_EQ(effect.GetModulePath(), c.path);
            EXPECT_EQ(effect.GetModuleKind(), "");
            EXPECT_EQ(effect.GetIdentifier(), "");
            EXPECT_TRUE(effect.GetState().empty());
            EXPECT_TRUE(effect.GetControllerState().empty());
            EXPECT_EQ(effect.GetLastProgramName(), "");
            EXPECT_EQ(effect.GetParameters().size(), c.parameters);
            const std::string text = TextOf(*program);
            // The serialized text must not contain the old plug-in name, one of its parameter
            // names or its last program name.
            for (const char* left : {"Other Amp", "Drive", "Crunch"})
                EXPECT_EQ(text.find(left), std::string::npos) << left;
        }
        // The engine program is released and the render epoch collected before the next case
        // builds a fresh AppUnderTest.
        engineProgram.reset();
        CZVNRenderEpoch::Instance().Collect();
    }
}
