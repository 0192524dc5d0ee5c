/*
 * Gives each test a running engine: Load makes a new CZVNProgram on the shared broker, requires
 * Configure to return 0 and then applies the configuration, while FillInput, Block and Out feed,
 * run and read one 64-frame block. The destructor collects the render epoch so objects retired
 * during a test are reclaimed before the next one.
 */
#pragma once
// A running engine around one program: the broker, the audio module's
// configuration, the stand-in plug-in host, a two-channel driver input and
// output bus of 64 frames.
#include "CZVNProgram.h"
#include "GraphFakes.h"

#include <gtest/gtest.h>

namespace kgtest {

class ProgramFixture : public ::testing::Test {
protected:
    ProgramFixture()
    {
        input.Resize(2, 64, 64);
        output.Resize(2, 64, 64);
    }
    ~ProgramFixture() override { CZVNRenderEpoch::Instance().Collect(); }

    void Load(std::shared_ptr<CZVNProgramCfg> configuration)
    {
        programCfg = configuration;
        program = std::make_shared<CZVNProgram>(broker);
        // An ASSERT failure here returns only from Load, not from the calling test.
        ASSERT_EQ(0, program->Configure(programCfg));
        program->SetConfiguration(programCfg);
    }
    void FillInput(float left, float right)
    {
        for (int32_t j = 0; j < 64; ++j) {
            input.GetBuffer(0)->GetSamples()[j] = left;
            input.GetBuffer(1)->GetSamples()[j] = right;
        }
    }
    void Block() { program->Process(input, output); }
    float Out(uint32_t channel, int32_t frame = 0) const { return output.GetBuffer(channel)->GetSamples()[frame]; }

    // Declared before audio and host because members are built in declaration order and both take
    // the broker.
    std::shared_ptr<CZVNHostController> broker =
        std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController);
    FakeAudioModule audio{broker};
    StandInPlugInHost host{broker};
    std::shared_ptr<CZVNProgramCfg> programCfg;
    std::shared_ptr<CZVNProgram> program;
    CZVNAudioBus<float> input{0, 48000.0};
    CZVNAudioBus<float> output{1, 48000.0};
};

} // namespace kgtest
