// info PLUGIN: what the plug-in says of itself: effect name, vendor,
// versions, channels, parameters (name, value, text) and programs. For a
// VST 3 module: its first audio class, its buses, parameter ids and whether
// the component is also its controller. The latency is what the plug-in
// reports once it runs as the engine runs it (at 48000 Hz, after one silent
// block: a VST 2 effect may tell its delay only then).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CZVNAudioBus.h"
#include "CZVNAudioParameterCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNVST2PlugIn.h"
#include "CZVNVST3PlugIn.h"
#include "CZVNVSTHost.h"
#include "CliCommandRegistry.h"
#include "CliEngine.h"
#include "CliExitGuard.h"
#include "vst/Vst2Abi.h"

namespace {

// Renders a 32-bit id as four characters, most significant byte first. A byte that is printable
// ASCII (32 to 126) shows as itself, and any other byte shows as '.'. For example, 0x41624300
// gives "AbC.".
std::string IdText(int32_t id)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        // The id is cast to uint32_t before the shift, so a negative id is shifted without sign
        // bits; the mask then keeps one byte.
        const char c = char((uint32_t(id) >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '.';
    }
    return text;
}

// These are used only by the latency probe; PrintLatency prints the rate beside the frame count.
constexpr int32_t kLatencyRate = 48000;
constexpr int32_t kLatencyBlock = 512;

/** The plug-in's latency once it is set up, started and has processed one
 *  silent block, as in a run. */
int32_t MeasureLatency(CliEngine& engine, IZVNAudioPlugIn& unit, int32_t inputs, int32_t outputs)
{
    // Takes the larger of the two counts, and at least 1, so one bus can serve as both input and
    // output. An effect reporting 0 in and 0 out still gets a one-channel setup.
    const int32_t channels = std::max({inputs, outputs, 1});
    CZVNAudioPropertiesCfg properties;
    properties.SetSampleRate(kLatencyRate);
    properties.SetBufferSize(kLatencyBlock);
    properties.SetInputLatency(0);
    properties.SetOutputLatency(0);
    std::vector<int32_t> setup;
    // Channel c is set up as driver channel c on both sides, named "In 1", "Out 1" and so on.
    for (int32_t c = 0; c < channels; ++c) {
        properties.GetInputChannels()[c] = "In " + std::to_string(c + 1);
        properties.GetOutputChannels()[c] = "Out " + std::to_string(c + 1);
        setup.push_back(c);
    }
    engine.Host().SetAudioProperties(properties);
    unit.SetAudioProperties(properties);
    unit.SetChannelSetup(setup, setup);
    unit.Start();
    // The same bus is passed as both input and output, so the one block is processed in place.
    CZVNAudioBus<float> bus(0, kLatencyRate);
    bus.Resize(channels, kLatencyBlock, kLatencyBlock);
    unit.Process(bus, bus);
    // Read after Process and before Stop, while the unit is still started.
    const int32_t latency = unit.GetLatency();
    unit.Stop();
    return latency;
}

void PrintLatency(int32_t latency)
{
    std::printf("Latency:        %d frames at %d Hz\n", latency, kLatencyRate);
}

// Prints a VST 3 module's identity, its bus and main-bus channel counts, the measured latency and
// its visible parameters. It always answers 0; the caller moves the guard to closing afterwards.
int PrintVst3Info(CliEngine& engine, const std::string& path, CZVNVST3PlugIn& unit)
{
    const auto [inputBuses, outputBuses] = unit.GetBusCounts();
    const auto [inputs, outputs] = unit.GetMainChannelCounts();
    std::printf("File:           %s\n", path.c_str());
    std::printf("Effect name:    %s\n", unit.GetEffectName().c_str());
    std::printf("Vendor:         %s\n", unit.GetVendorName().c_str());
    std::printf("Vendor version: %s\n", unit.GetVendorVersion().c_str());
    std::printf("VST version:    %s\n", unit.GetVSTVersion().c_str());
    std::printf("Category:       %s\n", unit.GetCategory().c_str());
    std::printf("Controller:     %s\n", unit.IsSingleClass() ? "the component itself" : "separate class");
    std::printf("Buses:          %d in, %d out\n", inputBuses, outputBuses);
    std::printf("Channels:       %d in, %d out\n", inputs, outputs);
    PrintLatency(MeasureLatency(engine, unit, inputs, outputs));
    // Parameters the plug-in hides (its framework's block size, sample rate,
    // program) are not the user's; indices stay the plug-in's.
    const int32_t parameters = unit.GetParameterCount();
    // The visible parameters are counted first so that the total can head the list. The indices
    // printed are the plug-in's own, so hidden ones leave gaps.
    int32_t shown = 0;
    for (int32_t i = 0; i < parameters; ++i)
        shown += unit.IsParameterHidden(i) ? 0 : 1;
    std::printf("Parameters:     %d\n", shown);
    for (int32_t i = 0; i < parameters; ++i) {
        if (unit.IsParameterHidden(i))
            continue;
        double value = 0.0;
        // value starts at 0.0, so that is what is printed if the call does not set it; the
        // returned status is ignored.
        unit.GetParameter(i, value);
        vst3::ParamID id = 0;
        unit.ParameterIdAt(i, id);
        std::printf("  %3d  id %-10u %-24s %.6f  %s%s\n", i, id, unit.GetParameterName(i).c_str(), value,
                    unit.GetParameterDisplay(i).c_str(), unit.IsParameterWritable(i) ? "" : "  (read-only)");
    }
    // Only the number of program lists is printed here, unlike the VST 2 path, which names each
    // program.
    std::printf("Program lists:  %d\n", unit.GetProgramCount());
    return 0;
}

void Usage(std::FILE* to)
{
    std::fprintf(to, "usage: tonehost-cli info PLUGIN\n"
                     "  PLUGIN is a plug-in file (NAME.so, NAME.vst3) or an effect name of the plug-in list\n");
}

} // namespace

// Reads one positional PLUGIN and arms the guard. It resolves and opens the plug-in, then prints
// through the VST 3 path or the VST 2 path. Anything that is neither kind is refused with
// CliError. The report goes to standard output.
int RunInfoCommand(int argc, char** argv)
{
    std::string plugIn;
    ReadCliArguments(argc, argv, {&plugIn}, "one PLUGIN is needed", {});
    // Armed before the engine is made, so that it also covers the plug-in's
    // unloading when the engine ends.
    CliExitGuard guard("the plug-in '" + plugIn + "'", "it was being opened");
    CliEngine engine;
    // Opened with a fresh, empty effect-module configuration, so no saved state is given to the
    // plug-in.
    const std::string path = engine.ResolvePlugIn(plugIn);
    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    auto opened = engine.OpenPlugIn(path, configuration, "tonehost-cli info");
    // From here on, an exit during the queries below is reported as happening while the plug-in
    // was being asked about itself.
    guard.Step("it was asked about itself");
    if (auto* vst3Unit = dynamic_cast<CZVNVST3PlugIn*>(opened.get())) {
        const int status = PrintVst3Info(engine, path, *vst3Unit);
        // Set before returning, so an exit while `opened` and `engine` are torn down is reported
        // as closing.
        guard.Step("it was being closed");
        return status;
    }
    auto* unit = dynamic_cast<CZVNVST2PlugIn*>(opened.get());
    if (unit == nullptr)
        throw CliError("'" + path + "' is not a plug-in this host knows");
    // The raw effect supplies the channel counts and the editor flag that are printed below.
    const vst2::AEffect* effect = unit->GetEffect();

    std::printf("File:           %s\n", path.c_str());
    std::printf("Effect name:    %s\n", unit->GetEffectName().c_str());
    std::printf("Vendor:         %s\n", unit->GetVendorName().c_str());
    std::printf("Vendor version: %s\n", unit->GetVendorVersion().c_str());
    std::printf("VST version:    %s\n", unit->GetVSTVersion().c_str());
    std::printf("Category:       %s\n", unit->GetCategory().c_str());
    std::printf("Unique id:      '%s' (%d)\n", IdText(unit->GetUniqueId()).c_str(), unit->GetUniqueId());
    std::printf("Channels:       %d in, %d out\n", effect->numInputs, effect->numOutputs);
    std::printf("Editor:         %s\n", (effect->flags & vst2::effFlagsHasEditor) != 0 ? "yes" : "no");
    // Unlike the VST 3 path, the probe uses the effect's declared input and output counts.
    PrintLatency(MeasureLatency(engine, *unit, effect->numInputs, effect->numOutputs));

    const int32_t parameters = unit->GetParameterCount();
    std::printf("Parameters:     %d\n", parameters);
    for (int32_t i = 0; i < parameters; ++i) {
        double value = 0.0;
        unit->GetParameter(i, value);
        // Display text and unit label come from dispatcher opcodes. The label is appended after a
        // space only when it is not empty.
        const std::string display = unit->DispatchText(vst2::effGetParamDisplay, i);
        const std::string label = unit->DispatchText(vst2::effGetParamLabel, i);
        std::printf("  %3d  %-24s %.6f  %s%s%s\n", i, unit->GetParameterName(i).c_str(), value, display.c_str(),
                    label.empty() ? "" : " ", label.c_str());
    }
    const int32_t programs = unit->GetProgramCount();
    // If GetProgram leaves `current` unset, program 0 gets the '*' mark.
    int32_t current = 0;
    unit->GetProgram(current);
    std::printf("Programs:       %d\n", programs);
    for (int32_t i = 0; i < programs; ++i) {
        const std::string name = unit->DispatchText(vst2::effGetProgramNameIndexed, i);
        std::printf("  %3d%s %s\n", i, i == current ? "*" : " ", name.c_str());
    }
    guard.Step("it was being closed");
    return 0;
}

// Registers "info" wrapped in WatchedCommand, so it runs in a watched child process.
static const CliCommandRegistry::Registrar kInfo{"info", "show a plug-in's identity, channels, parameters and programs",
                                                 &WatchedCommand<&RunInfoCommand>, &Usage};
