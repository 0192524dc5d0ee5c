// The default program: its shape, when a stored program may stay, and what
// is sent at start.
#include "CZVNApplicationCfg.h"
#include "CZVNApplicationConnection.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHeadlessConnection.h"
#include "CZVNHostController.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "ZVNDefaultProgram.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

// Looks the chain content up with at(), so an id the program lacks throws std::out_of_range
// instead of inserting an entry; the cast gives null if the stored object is not a
// CZVNChainContentCfg.
std::shared_ptr<CZVNChainContentCfg> Content(const CZVNProgramCfg& program, int32_t id)
{
    return std::dynamic_pointer_cast<CZVNChainContentCfg>(program.GetChainContents()->GetChainContent().at(id));
}

// Same lookup for an effect module under `key` in one chain content; a missing key throws, and an
// object of another type comes back as null.
std::shared_ptr<CZVNEffectModuleCfg> Effect(const CZVNChainContentCfg& content, int32_t key)
{
    return std::dynamic_pointer_cast<CZVNEffectModuleCfg>(content.GetEffectModules().at(key));
}

// Clear() resets the fresh application first. A null program leaves the current program as Clear()
// left it, which the tests below treat as "no usable program".
std::shared_ptr<CZVNApplicationCfg> WithProgram(std::shared_ptr<CZVNProgramCfg> program)
{
    auto application = std::make_shared<CZVNApplicationCfg>();
    application->Clear();
    if (program)
        application->GetPreferences()->SetCurrentProgram(program);
    return application;
}

/** Records parameter records and configuration messages that reach it. */
class Recorder : public CZVNModule {
public:
    // Registers under the engine connection event with `name` as its module name; the tests pass
    // key addresses as names so that records and messages sent to those addresses are collected
    // here.
    Recorder(std::shared_ptr<CZVNHostController> controller, std::string name)
        : CZVNModule(std::move(controller), std::move(name))
    {
        RegisterWithController(zvnevent::kEngineConnection);
    }
    // Unregisters on destruction, so the controller keeps no pointer to a Recorder after its test
    // returns.
    ~Recorder() override { UnregisterFromController(); }
    // Keeps every call in arrival order and always reports 0, so the sender sees success.
    int32_t SetParameter(const std::string& connection, int32_t index, double value) override
    {
        records.emplace_back(connection, index, value);
        return 0;
    }
    // Only configuration messages are kept; any other message type is dropped without a trace.
    void ProcessMessage(const std::shared_ptr<IZVNMessage>& message) override
    {
        if (auto config = std::dynamic_pointer_cast<CZVNConfigMessage>(message))
            configs.push_back(config);
    }
    std::vector<std::tuple<std::string, int32_t, double>> records;
    std::vector<std::shared_ptr<CZVNConfigMessage>> configs;
};

} // namespace

// With the effect name and 2, both chains are expected to carry channels 0 and 1 at level 1. The
// effect, followed by the cross point, sits only in the input chain's content.
TEST(DefaultProgram, HasOneInputChainWithTheEffectAndACrossPointAndOneOutputChain)
{
    const auto program = BuildDefaultProgram("Other Amp", 2);
    const auto& chains = program->GetChainConfigs()->GetChainConfig();
    ASSERT_EQ(chains.size(), 2u);
    // Chain id 0 must be "Input" and id 1 "Output", and each chain's content id must equal its own
    // chain id.
    for (const auto& [id, type] : {std::pair{0, "Input"}, std::pair{1, "Output"}}) {
        const auto chain = std::dynamic_pointer_cast<CZVNChainCfg>(chains.at(id));
        EXPECT_EQ(chain->GetChainName(), type);
        EXPECT_EQ(chain->GetChainType(), type);
        EXPECT_EQ(chain->GetContentID(), id);
        EXPECT_EQ(chain->GetInputChannelsSetup(), (std::vector<int32_t>{0, 1}));
        EXPECT_EQ(chain->GetOutputChannelsSetup(), (std::vector<int32_t>{0, 1}));
        EXPECT_EQ(chain->GetInputLevels(), (std::vector<float>{1.0f, 1.0f}));
        EXPECT_EQ(chain->GetOutputLevels(), (std::vector<float>{1.0f, 1.0f}));
        EXPECT_EQ(chain->GetChannelNames(), (std::vector<std::string>{"Channel 0", "Channel 1"}));
    }
    const auto input = Content(*program, 0);
    ASSERT_EQ(input->GetEffectModules().size(), 2u);
    EXPECT_EQ(Effect(*input, 0)->GetName(), "Other Amp");
    EXPECT_EQ(Effect(*input, 1)->GetName(), "Crosspoint 2 x 2");
    // The effect's bypass is left indeterminate, neither set on nor off.
    EXPECT_TRUE(boost::logic::indeterminate(Effect(*input, 0)->GetBypass()));
    EXPECT_TRUE(Content(*program, 1)->GetEffectModules().empty());
}

TEST(DefaultProgram, StoredProgramStaysOnlyWithTheDefaultShape)
{
    using Edit = std::function<void(CZVNProgramCfg&)>;
    struct Case {
        const char* name;
        Edit edit;
        std::string effect;
        bool usable;
    };
    const Edit none = [](CZVNProgramCfg&) {};
    // Each case edits a freshly built default program and then asks for `effect`. The second case
    // changes nothing: a program built for the default effect is not kept when the caller names
    // "Other Amp".
    const Case cases[] = {
        {"default", none, kZVNDefaultEffectName, true},
        {"scanned plug-in named by the caller", none, "Other Amp", false},
        {"third chain",
         [](CZVNProgramCfg& p) { p.GetChainConfigs()->GetChainConfig()[2] = std::make_shared<CZVNChainCfg>(); },
         kZVNDefaultEffectName, false},
        {"other effect under key 0", [](CZVNProgramCfg& p) { Effect(*Content(p, 0), 0)->SetName("Reverb"); },
         kZVNDefaultEffectName, false},
        {"cross point missing", [](CZVNProgramCfg& p) { Content(p, 0)->GetEffectModules().erase(1); },
         kZVNDefaultEffectName, false},
        {"chains 0 and 2",
         [](CZVNProgramCfg& p) {
             // Moves the output chain from key 1 to key 2, so there are still two chains, but
             // their ids are 0 and 2 rather than 0 and 1.
             auto& chains = p.GetChainConfigs()->GetChainConfig();
             chains[2] = chains[1];
             chains.erase(1);
         },
         kZVNDefaultEffectName, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program for every case keeps one case's edit from carrying into the next.
        auto program = BuildDefaultProgram();
        c.edit(*program);
        EXPECT_EQ(HasUsableProgram(WithProgram(program), c.effect), c.usable);
    }
    // A program built for a named effect stays when that same name is asked for.
    EXPECT_TRUE(HasUsableProgram(WithProgram(BuildDefaultProgram("Other Amp")), "Other Amp"));
    // An application without a current program has nothing usable, while no application at all
    // counts as usable because there is nothing to replace.
    EXPECT_FALSE(HasUsableProgram(WithProgram(nullptr)));
    EXPECT_TRUE(HasUsableProgram(nullptr)) << "no configuration: nothing to replace";
}

// A program stored while switching plug-ins merged the default program into
// the previous one names the new effect in the old plug-in's file: the
// plug-in host can never find it there, so the program must not stay, even
// when the name (or the file) asked for matches.
TEST(DefaultProgram, AProgramNamingItsEffectInAnotherPlugInsFileIsReplaced)
{
    const std::string zamComp = "/usr/lib/vst3/ZamComp.vst3";
    const std::string compressor = "/usr/lib/vst/lsp-plugins/compressor-mono.so";
    struct Case {
        const char* name;
        std::string storedName;
        std::string storedPath;
        std::string asked;
        bool usable;
    };
    // The stored file is checked against the scanned list. If it is listed under another effect's
    // name, the program is rejected, whether the caller asked by name or by file. If the file is
    // unlisted or empty, the stored name alone decides.
    const Case cases[] = {
        {"name in another plug-in's file", "Compressor Mono", zamComp, "Compressor Mono", false},
        {"file of another plug-in's name", "Compressor Mono", zamComp, zamComp, false},
        {"name in its own file", "Compressor Mono", compressor, "Compressor Mono", true},
        {"file not listed (gone for now)", "Compressor Mono", "/gone/compressor-mono.so", "Compressor Mono", true},
        {"no file stored", "Compressor Mono", "", "Compressor Mono", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto program = BuildDefaultProgram(c.storedName);
        // Built with the stored name, then given the stored file, so name and file can disagree.
        Effect(*Content(*program, 0), 0)->SetModulePath(c.storedPath);
        const auto application = WithProgram(program);
        auto host = std::make_shared<CZVNVSTHostCfg>();
        // The scanned plug-in list holds two entries: ZamComp in its own file, and Compressor Mono
        // in the LSP file.
        for (const auto& [path, name] : {std::pair{zamComp, "ZamComp"}, std::pair{compressor, "Compressor Mono"}}) {
            auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
            item->SetModulePath(path);
            item->SetEffectName(name);
            host->GetVSTListItems().push_back(item);
        }
        application->GetPreferences()->SetVSTHostConfiguration(host);
        EXPECT_EQ(HasUsableProgram(application, c.asked), c.usable);
    }
}

TEST(DefaultProgram, CreateSendsTheProgramOnlyWhenNeededAndAlwaysTheRecords)
{
    // The engine and the headless user interface are peered in both directions, so what the
    // interface's controller sends ends up queued on the engine's controller.
    CZVNApplicationConnection engine;
    CZVNHeadlessConnection gui(nullptr, kZVNDefaultEffectName);
    engine.AttachPeer(&gui);
    gui.Start("", false);
    gui.AttachPeer(&engine);
    const auto controller = engine.GetController();
    // Three recorders listen on the engine side: one for MIDI settings, one for the current
    // program, and one for the cross point, which is effect key 1 in chain content 0.
    Recorder midi(controller, "<dict><key>MIDI Interface Configuration</key></dict>");
    Recorder program(controller, "<dict><key>Current Program</key></dict>");
    Recorder crosspoint(controller, MakeChainContentEffectKeyAddress(0, 1));

    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        // Cleared every round, so the second round sees only what its own call sent.
        midi.records.clear();
        crosspoint.records.clear();
        program.configs.clear();
        const auto application = WithProgram(stored ? BuildDefaultProgram() : nullptr);
        // The default program is created through the interface's controller. Its records wait in
        // the engine controller's queues until ProcessQueues delivers them.
        EXPECT_EQ(CreateDefaultProgram(*gui.GetController(), application), 0);
        controller->ProcessQueues();

        using Record = std::tuple<std::string, int32_t, double>;
        // Both rounds expect the same records from "GUI Connection": MIDI parameter 5 set to 1 and
        // 6 set to 0, then cross point parameter 0 set to 1.
        EXPECT_EQ(midi.records, (std::vector<Record>{{"GUI Connection", 5, 1.0}, {"GUI Connection", 6, 0.0}}));
        EXPECT_EQ(crosspoint.records, (std::vector<Record>{{"GUI Connection", 0, 1.0}}));
        // A load message for the current program goes out only when no program is stored; a stored
        // usable program is left to be loaded as it is.
        ASSERT_EQ(program.configs.size(), stored ? 0u : 1u);
        if (stored)
            continue;
        const auto& message = *program.configs[0];
        EXPECT_EQ(message.GetCommand(), CZVNConfigMessage::kLoad);
        EXPECT_EQ(message.GetSenderID(), "Main Wnd");
        EXPECT_EQ(message.GetConnectionID(), "GUI Connection");
        // The sent data must parse back into a program that counts as usable for the default
        // effect.
        auto sent = std::make_shared<CZVNProgramCfg>();
        ASSERT_EQ(sent->GetDictionary()->DeserializeFromString(message.GetData()), 0);
        EXPECT_TRUE(HasUsableProgram(WithProgram(sent)));
    }
}

// What the engine does at start before it loads the stored program: a
// program for another effect becomes exactly what the user interface's load
// would have made of it; a usable one stays whole, with its plug-in's state.
TEST(DefaultProgram, ReplacingBeforeTheLoadLeavesWhatTheSentLoadWould)
{
    // Serialises a whole program to text, so that two programs can be compared in full.
    const auto text = [](CZVNProgramCfg& program) {
        std::string out;
        program.GetDictionary()->SerializeToString(out);
        return out;
    };
    struct Case {
        const char* asked;
        bool replaced;
    };
    // Asking for another effect must replace the stored program; asking for the default effect
    // must keep it.
    for (const Case& c : {Case{"MVerb", true}, Case{kZVNDefaultEffectName, false}}) {
        SCOPED_TRACE(c.asked);
        auto stored = BuildDefaultProgram();
        // The file and state set here are absent from a freshly built program, so a kept program
        // can be told apart from a rebuilt one.
        Effect(*Content(*stored, 0), 0)->SetModulePath("/usr/lib/vst3/kolGren Free.vst3");
        Effect(*Content(*stored, 0), 0)->SetState({'s', 't'});
        const std::string before = text(*stored);
        CZVNPreferencesCfg preferences;
        preferences.SetCurrentProgram(stored);

        EXPECT_EQ(ReplaceUnusableProgram(preferences, c.asked), c.replaced);
        // A replacement must match a fresh BuildDefaultProgram(asked) exactly, so the old file and
        // state are gone. A kept program must match its text from before the call.
        EXPECT_EQ(text(*preferences.GetCurrentProgram()), c.replaced ? text(*BuildDefaultProgram(c.asked)) : before);
    }
    // A missing current program is always replaced, here by the default program for the name asked
    // for.
    CZVNPreferencesCfg none;
    none.SetCurrentProgram(nullptr);
    EXPECT_TRUE(ReplaceUnusableProgram(none, "MVerb"));
    EXPECT_EQ(text(*none.GetCurrentProgram()), text(*BuildDefaultProgram("MVerb")));
}
