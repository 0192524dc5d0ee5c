// The MIDI modules in the engine: the default module factory makes the MIDI
// interface, and the current program builds its MIDI routes through the
// factory the MIDI side installs, so a control change reaches a program's
// route target.
#include "CZVNProgram.h"
#include "CZVNProgramCfg.h"
#include "MIDIFixture.h"
#include "ZVNEngineModuleFactory.h"

namespace kgtest {
namespace {

using MIDIProgramSeam = MIDIFixture;

TEST_F(MIDIProgramSeam, TheDefaultFactoryMakesTheMidiInterfaceAndTheProgramsRoutes)
{
    const auto factory = ZVNEngineModuleFactory::Default();
    ASSERT_TRUE(factory[ZVNEngineModule::MIDIInterface]);
    ZVNEngineModuleContext context;
    context.controller = sides.Engine();
    context.keyAddress = ZVNEngineModuleKeyAddress(ZVNEngineModule::MIDIInterface);
    midi = std::dynamic_pointer_cast<CZVNMIDIInterface>(factory[ZVNEngineModule::MIDIInterface](context));
    ASSERT_NE(midi, nullptr);
    EXPECT_EQ(midi->GetName(), kMidiAddress);

    backend->AddInput("Keys");
    auto programCfg = std::make_shared<CZVNProgramCfg>();
    programCfg->GetMIDIRoutes()->GetControlRoutes()->GetRoutes()[0] = Route(7, 3);
    CZVNProgram program(sides.Engine());
    ASSERT_EQ(program.Configure(programCfg), 0);
    ASSERT_NE(std::dynamic_pointer_cast<CZVNMIDIRoutes>(program.GetMIDIRoutes()), nullptr);

    ASSERT_EQ(midi->Configure(midiCfg), 0);
    midi->SetConfiguration(midiCfg);
    midi->OnMIDIStart();
    backend->Send("Keys", 0xB0, 7, 127);
    const auto received = Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(std::get<1>(received[0]), 3);
    EXPECT_DOUBLE_EQ(std::get<2>(received[0]), 1.0);
    midi.reset();
    CZVNProgram::SetMIDIRoutesFactory(nullptr);
}

} // namespace
} // namespace kgtest
