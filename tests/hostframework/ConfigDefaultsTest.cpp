/*
 * Checks the configuration classes against fixed texts: what a new object serializes to, what it
 * serializes to after SetDefaults (applied twice), and what remains after Clear. Another table
 * pins the exact key names each class's dictionary declares, and in what order. The remaining
 * tests cover single rules: lists that must not grow on repeated defaulting, fields that Clear
 * keeps, what a program's defaulting empties, and how an infinite marker time is read. Compact
 * renders a configuration as the text that is compared.
 */
#include "AllKinds.h"
#include "CZVNASIOCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNApplicationCfg.h"
#include "CZVNAudioMarkerCfg.h"
#include "CZVNAudioTrackCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNMIDICfg.h"
#include "CZVNMIDIControlRouteCfg.h"
#include "CZVNMIDIRoutesCfg.h"
#include "CZVNNetworkCfg.h"
#include "CZVNOfflineProcessorCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNAudioMarkersCfg.h"
#include "CZVNAudioParameterCfg.h"
#include "CZVNBankInfoCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNMIDIDeviceCfg.h"
#include "CZVNMIDIDevicesCfg.h"
#include "CZVNMIDINoteRouteCfg.h"
#include "CZVNMIDINoteRoutesCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramBankCfg.h"
#include "CZVNStateCfg.h"
#include "CZVNTrackingToolCfg.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNVSTModuleListItemCfg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Row of the text table: a label for failure output, a factory, the text of a new object, and the
// text after SetDefaults.
struct TextCase {
    const char* name;
    std::function<std::shared_ptr<IZVNConfiguration>()> make;
    const char* fresh;
    const char* defaulted;
};

// Returns each class as the common interface, so one std::function type can hold factories for
// every class in a table.
template <class T>
std::shared_ptr<IZVNConfiguration> Make()
{
    return std::make_shared<T>();
}

// What a new object writes, and what it writes after SetDefaults.
TEST(ConfigDefaults, FreshAndDefaultedTexts)
{
    // New objects already write their nested dictionaries, for example asio's empty "Audio
    // Properties". Defaulted texts show only keys that receive a default, so keys such as
    // general's "Current Program" stay absent.
    const TextCase cases[] = {
        {"general", Make<CZVNGeneralAppCfg>, "<dict />",
         "<dict><key>Knob Mode</key><integer>0</integer><key>Start Processing</key><false />"
         "<key>Reopen Last Program</key><true /></dict>"},
        {"network", Make<CZVNNetworkCfg>, "<dict />",
         "<dict><key>Server Enabled</key><false /><key>Server IP Address</key><string>127.0.0.1</string>"
         "<key>Server Port</key><integer>5001</integer></dict>"},
        {"asio", Make<CZVNASIOCfg>, "<dict><key>Audio Properties</key><dict /></dict>",
         "<dict><key>Audio Properties</key><dict><key>Sample Rate</key><real>44100</real><key>Buffer Size</key>"
         "<integer>512</integer><key>Sample Size</key><integer>0</integer><key>Preview Channels</key><array>"
         "<integer>0</integer><integer>1</integer></array></dict></dict>"},
        {"midi", Make<CZVNMIDICfg>, "<dict><key>MIDI Inputs</key><dict /><key>MIDI Outputs</key><dict /></dict>",
         "<dict><key>Tempo</key><real>120</real><key>Midi Inputs Enabled</key><false /><key>Midi Outputs Enabled</key>"
         "<false /><key>Synchronization On</key><false /><key>Learn On</key><false /><key>MIDI Inputs</key><dict />"
         "<key>MIDI Outputs</key><dict /></dict>"},
        {"control route", Make<CZVNMIDIControlRouteCfg>, "<dict />",
         "<dict><key>Enabled</key><true /><key>Control Max</key><integer>127</integer><key>Control Min</key>"
         "<integer>0</integer><key>Controlled Parameter</key><integer>0</integer><key>Controller Number</key>"
         "<integer>7</integer><key>Input Device</key><integer>-1</integer><key>Receive Channel</key>"
         "<integer>-1</integer></dict>"},
        {"program", Make<CZVNProgramCfg>,
         "<dict><key>Chain Configs</key><dict /><key>Chain Contents</key><dict /><key>MIDI Routes</key><dict>"
         "<key>Control Routes</key><dict /><key>Note Routes</key><dict /></dict></dict>",
         "<dict><key>Chain Configs</key><dict /><key>Chain Contents</key><dict /><key>ID Application</key>"
         "<string>deVarro-100-Win</string><key>ID Data Format</key><string>ZVNX-200</string><key>MIDI Routes</key>"
         "<dict><key>Control Routes</key><dict /><key>Note Routes</key><dict /></dict><key>Program Tempo</key>"
         "<integer>120</integer><key>Program Locked</key><false /><key>Stored By</key><string>deVarro-100-Win</string>"
         "</dict>"},
        {"audio track", Make<CZVNAudioTrackCfg>, "<dict><key>Markers</key><dict /></dict>",
         "<dict><key>Disabled</key><false /><key>Format</key><string>WAV (Microsoft)</string><key>SubFormat</key>"
         "<string>Signed 16 bit PCM</string><key>Year</key><integer>2011</integer><key>Duration</key><real>0</real>"
         "<key>Loop Begin</key><real>0</real><key>Loop End</key><real>0</real><key>Sample Rate</key>"
         "<integer>44100</integer><key>Channels</key><integer>2</integer><key>Bit Rate</key><integer>1411</integer>"
         "<key>Bit Depth</key><integer>16</integer><key>File Size</key><integer>0</integer><key>Samples</key>"
         "<integer>0</integer><key>Channels Volume</key><array><real>0</real><real>0</real></array>"
         "<key>Persistent ID</key><integer>0</integer><key>Markers</key><dict /></dict>"},
        {"offline", Make<CZVNOfflineProcessorCfg>, "<dict />",
         "<dict><key>Sample Rate</key><real>44100</real><key>Buffer Size</key><integer>512</integer>"
         "<key>Is Processing</key><false /></dict>"},
        {"midi device", Make<CZVNMIDIDeviceCfg>, "<dict />",
         "<dict><key>Enabled</key><true /><key>Device Tempo</key><real>120</real></dict>"},
        {"note route", Make<CZVNMIDINoteRouteCfg>, "<dict />",
         "<dict><key>Enabled</key><true /><key>Allow AfterTouch</key><false /><key>Allow Control Change</key><false />"
         "<key>Allow Pitch Bend</key><false /><key>Allow Program Change</key><false /><key>Allow Sustain</key><false />"
         "<key>Allow System Messages</key><false /><key>Hi Note Limit</key><integer>127</integer>"
         "<key>Low Note Limit</key><integer>0</integer><key>Hi Velocity Limit</key><integer>127</integer>"
         "<key>Low Velocity Limit</key><integer>0</integer><key>Input Device</key><integer>-1</integer>"
         "<key>Note Transpose</key><integer>0</integer><key>Velo Transform</key><integer>0</integer>"
         "<key>Program Change</key><integer>-1</integer><key>Receive Channel</key><integer>-1</integer>"
         "<key>Send Channel</key><integer>-1</integer></dict>"},
        {"chain", Make<CZVNChainCfg>, "<dict />",
         "<dict><key>Content ID</key><integer>0</integer><key>Solo</key><false /><key>Mute</key><false />"
         "<key>Link</key><false /><key>Meters Enabled</key><true /><key>Pan</key><real>0</real></dict>"},
        {"marker", Make<CZVNAudioMarkerCfg>, "<dict />", "<dict><key>Time</key><real>0</real></dict>"},
        {"bank info", Make<CZVNBankInfoCfg>, "<dict />", "<dict />"},
        {"program bank", Make<CZVNProgramBankCfg>, "<dict><key>Bank Info</key><dict /></dict>",
         "<dict><key>Bank Info</key><dict /></dict>"},
        {"state", Make<CZVNStateCfg>, "<dict />", "<dict />"},
    };
    // Each row runs the same cycle: new, defaulted, defaulted again with no change, then cleared
    // back to exactly the new text.
    for (const auto& c : cases) {
        auto cfg = c.make();
        EXPECT_EQ(Compact(*cfg), c.fresh) << c.name;
        cfg->SetDefaults();
        EXPECT_EQ(Compact(*cfg), c.defaulted) << c.name;
        cfg->SetDefaults();
        EXPECT_EQ(Compact(*cfg), c.defaulted) << c.name << ": defaulting twice changes nothing";
        cfg->Clear();
        EXPECT_EQ(Compact(*cfg), c.fresh) << c.name << ": cleared";
    }
}

// The keys are the stored format that existing files carry: each class
// declares them with exactly these texts, in this order.
TEST(ConfigDefaults, EveryClassDeclaresItsKeysInStoredOrder)
{
    // Row of the key table: a label, a factory, and the full key list in declaration order.
    struct KeyCase {
        const char* name;
        std::function<std::shared_ptr<IZVNConfiguration>()> make;
        std::vector<std::string> keys;
    };
    const KeyCase cases[] = {
        {"application", Make<CZVNApplicationCfg>, {"Preferences", "Program Bank"}},
        {"preferences",
         Make<CZVNPreferencesCfg>,
         {"General Preferences", "ASIO Host Configuration", "MIDI Interface Configuration", "VST Host Configuration",
          "Current Program", "Network Configuration", "Tracking Tool Configuration", "Application Specific State"}},
        {"general",
         Make<CZVNGeneralAppCfg>,
         {"Knob Mode", "Start Processing", "Reopen Last Program", "Current Program", "Last Program Bank Path",
          "Program Banks Directory", "Audio Directory"}},
        {"network", Make<CZVNNetworkCfg>, {"Server Enabled", "Server IP Address", "Server Port"}},
        {"state", Make<CZVNStateCfg>, {"State"}},
        {"tracking tool", Make<CZVNTrackingToolCfg>, {}},
        {"asio", Make<CZVNASIOCfg>, {"Current Driver Name", "Running", "Driver Names", "Audio Properties"}},
        {"audio properties",
         Make<CZVNAudioPropertiesCfg>,
         {"Sample Rate", "Buffer Size", "Sample Size", "Input Latency", "Output Latency", "Sample Format",
          "Input Channels", "Output Channels", "Supported Sample Rates", "Preview Channels"}},
        {"midi",
         Make<CZVNMIDICfg>,
         {"Tempo", "Midi Inputs Enabled", "Midi Outputs Enabled", "Synchronization On", "Learn On", "Sync Device Name",
          "MIDI Inputs", "MIDI Outputs"}},
        {"midi devices", Make<CZVNMIDIDevicesCfg>, {"Device"}},
        {"midi device", Make<CZVNMIDIDeviceCfg>, {"Device Name", "Enabled", "Device Tempo"}},
        {"midi routes", Make<CZVNMIDIRoutesCfg>, {"Control Routes", "Note Routes"}},
        {"control routes", Make<CZVNMIDIControlRoutesCfg>, {"Route"}},
        {"note routes", Make<CZVNMIDINoteRoutesCfg>, {"Route"}},
        {"control route",
         Make<CZVNMIDIControlRouteCfg>,
         {"Enabled", "Control Max", "Control Min", "Controlled Parameter", "Controller Number", "Input Device",
          "Input Device Name", "Receive Channel", "Target Address"}},
        {"note route",
         Make<CZVNMIDINoteRouteCfg>,
         {"Enabled", "Allow AfterTouch", "Allow Control Change", "Allow Pitch Bend", "Allow Program Change",
          "Allow Sustain", "Allow System Messages", "Hi Note Limit", "Low Note Limit", "Hi Velocity Limit",
          "Low Velocity Limit", "Input Device", "Note Transpose", "Velo Transform", "Program Change", "Receive Channel",
          "Send Channel"}},
        {"program bank", Make<CZVNProgramBankCfg>, {"Bank Info", "Program"}},
        {"bank info",
         Make<CZVNBankInfoCfg>,
         {"Artists", "Author", "Bank Name", "Capacity", "Created", "Genre Detail", "Genre ID", "Genre Name",
          "ID Application", "ID Data Format", "Notes", "Locked", "Required", "Type"}},
        {"program",
         Make<CZVNProgramCfg>,
         {"Program Name", "Chain Configs", "Chain Contents", "ID Application", "ID Data Format", "MIDI Routes",
          "Program Tempo", "Program Locked", "Stored By"}},
        {"chains", Make<CZVNChainsCfg>, {"Chain Config"}},
        {"chain contents", Make<CZVNChainContentsCfg>, {"Chain Content"}},
        {"chain",
         Make<CZVNChainCfg>,
         {"Chain Name", "Chain Type", "Content ID", "Solo", "Mute", "Link", "Meters Enabled", "Pan",
          "Input Channels Setup", "Output Channels Setup", "Input Levels", "Output Levels", "Channel Names",
          "Channels Mute"}},
        {"chain content", Make<CZVNChainContentCfg>, {"Name", "Application Id", "Effect Module"}},
        {"effect module",
         Make<CZVNEffectModuleCfg>,
         {"Name", "Editor Window Open", "Bypass", "File Name", "Parameters", "State", "Controller State", "Processing",
          "Solo", "Window has toolbar", "Last Program No.", "Last Program Name", "Identifier", "Window Position X",
          "Window Position Y", "Window Position Width", "Window Position Height", "Loaded", "Side Chain IDs", "Module Kind",
          "Module Path"}},
        {"parameter",
         Make<CZVNAudioParameterCfg>,
         {"Default Value", "Value", "Min Value", "Max Value", "Step", "Short Name", "Units", "Name", "Control Type",
          "Curve", "Group", "Read Only"}},
        {"vst host", Make<CZVNVSTHostCfg>, {"VST Folders", "VST List Items", "VST Failed Items"}},
        {"vst list item",
         Make<CZVNVSTModuleListItemCfg>,
         {"Vendor", "Effect Id", "VST Version", "Module Path", "Effect Name", "Date", "Size", "Vendor Version",
          "Category"}},
        {"offline", Make<CZVNOfflineProcessorCfg>, {"Source File Path", "Sample Rate", "Buffer Size", "Is Processing"}},
        {"audio track",
         Make<CZVNAudioTrackCfg>,
         {"Name",     "Path",      "Disabled",  "Format",     "SubFormat",       "Artist",        "Album",
          "Genre",    "Year",      "Duration",  "Loop Begin", "Loop End",        "Sample Rate",   "Channels",
          "Bit Rate", "Bit Depth", "File Size", "Samples",    "Channels Volume", "Persistent ID", "Notes",
          "Markers"}},
        {"markers", Make<CZVNAudioMarkersCfg>, {"Marker"}},
        {"marker", Make<CZVNAudioMarkerCfg>, {"Name", "Time"}},
    };
    // Any attribute that is added, renamed, dropped or reordered makes the declared list differ
    // and fails that row.
    for (const auto& c : cases) {
        const auto object = c.make();
        const auto dictionary = object->GetDictionary();
        std::vector<std::string> declared;
        for (const auto& attribute : dictionary->GetAttributes())
            declared.push_back(attribute->GetName());
        EXPECT_EQ(declared, c.keys) << c.name;
    }
}

// "Channels Volume" holds one entry per channel. Repeated defaulting must resize it, not append:
// after SetChannels(3), SetDefaults first resets the channel count to 2 and only then sizes the
// list, so it ends with 2 entries.
TEST(ConfigDefaults, DefaultingTwiceDoesNotGrowLists)
{
    CZVNAudioTrackCfg track;
    track.SetDefaults();
    track.SetDefaults();
    EXPECT_EQ(track.GetChannelsVolume(), (std::vector<double>{0.0, 0.0}));
    track.SetChannels(3);
    track.SetDefaults();
    EXPECT_EQ(track.GetChannelsVolume().size(), 2u) << "the channel count is defaulted first";

    CZVNASIOCfg asio;
    asio.SetDefaults();
    asio.SetDefaults();
    // The preview channel list is likewise {0, 1} after two SetDefaults, not a doubled list.
    EXPECT_EQ(asio.GetAudioProperties()->GetPreviewChannels(), (std::vector<int32_t>{0, 1}));
}

// Clear and SetDefaults leave some fields alone. A route keeps its target address, a chain keeps
// its name and type, and asio's nested sample format survives Clear.
TEST(ConfigDefaults, ClearKeepsTheSettingsThatAreNotCleared)
{
    CZVNMIDIControlRouteCfg route;
    route.SetTargetAddress("Amp");
    route.SetDefaults();
    route.Clear();
    EXPECT_EQ(route.GetTargetAddress(), "Amp");
    EXPECT_EQ(Compact(route), "<dict><key>Target Address</key><string>Amp</string></dict>");

    CZVNChainCfg chain;
    chain.SetChainName("Guitar");
    chain.SetChainType("Input");
    // GetInputLevels returns a reference, so the assignment changes the stored list, which
    // SetDefaults then empties.
    chain.GetInputLevels() = {0.5f};
    chain.SetDefaults();
    EXPECT_EQ(chain.GetChainName(), "Guitar");
    EXPECT_TRUE(bool(chain.GetMetersEnabled()));
    EXPECT_TRUE(bool(!chain.GetSolo()) && bool(!chain.GetMute()) && bool(!chain.GetLink()));
    EXPECT_TRUE(chain.GetInputLevels().empty());
    chain.Clear();
    EXPECT_EQ(chain.GetChainType(), "Input");
    // After Clear, meters-enabled goes back to the unset marker instead of keeping the true that
    // SetDefaults gave it.
    EXPECT_TRUE(ZVNIsUnset(chain.GetMetersEnabled()));

    CZVNASIOCfg asio;
    asio.GetAudioProperties()->SetSampleFormat("Float32LSB");
    asio.Clear();
    EXPECT_EQ(Compact(asio), "<dict><key>Audio Properties</key><dict><key>Sample Format</key>"
                             "<string>Float32LSB</string></dict></dict>");
}

// A program's SetDefaults empties its name, its chain config and chain content maps, and its
// control routes, besides filling in its scalar defaults.
TEST(ConfigDefaults, ProgramDefaultsRemoveChainsContentsRoutesAndName)
{
    CZVNProgramCfg program;
    program.SetProgramName("Lead");
    program.GetChainConfigs()->GetChainConfig()[1] = CZVNChainCfg::Create();
    program.GetChainContents()->GetChainContent()[1] = CZVNChainContentCfg::Create();
    program.GetMIDIRoutes()->GetControlRoutes()->GetRoutes()[5] = CZVNMIDIControlRouteCfg::Create();
    program.SetDefaults();
    EXPECT_TRUE(program.GetProgramName().empty());
    EXPECT_TRUE(program.GetChainConfigs()->GetChainConfig().empty());
    EXPECT_TRUE(program.GetChainContents()->GetChainContent().empty());
    EXPECT_TRUE(program.GetMIDIRoutes()->GetControlRoutes()->GetRoutes().empty());
}

TEST(ConfigDefaults, AnInfiniteMarkerTimeIsUnsetAndNotWrittenAgain)
{
    CZVNAudioMarkerCfg marker;
    marker.SetTime(1.5);
    // DeserializeFromString returns 0 here and replaces the earlier 1.5. The test requires the
    // infinite real to be read as the unset value.
    ASSERT_EQ(marker.GetDictionary()->DeserializeFromString("<dict><key>Time</key><real>1.#INF</real></dict>"), 0);
    EXPECT_EQ(marker.GetTime(), kZVNUnsetDouble);
    // An unset Time is not written, so the marker serializes as an empty dictionary.
    EXPECT_EQ(Compact(marker), "<dict />");
}

} // namespace
