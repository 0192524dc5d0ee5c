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

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TextCase {
    const char* name;
    std::function<std::shared_ptr<IZVNConfiguration>()> make;
    const char* fresh;
    const char* defaulted;
};

template <class T>
std::shared_ptr<IZVNConfiguration> Make()
{
    return std::make_shared<T>();
}

// What a new object writes, and what it writes after SetDefaults.
TEST(ConfigDefaults, FreshAndDefaultedTexts)
{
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
    };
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
    EXPECT_EQ(asio.GetAudioProperties()->GetPreviewChannels(), (std::vector<int32_t>{0, 1}));
}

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
    chain.GetInputLevels() = {0.5f};
    chain.SetDefaults();
    EXPECT_EQ(chain.GetChainName(), "Guitar");
    EXPECT_TRUE(bool(chain.GetMetersEnabled()));
    EXPECT_TRUE(bool(!chain.GetSolo()) && bool(!chain.GetMute()) && bool(!chain.GetLink()));
    EXPECT_TRUE(chain.GetInputLevels().empty());
    chain.Clear();
    EXPECT_EQ(chain.GetChainType(), "Input");
    EXPECT_TRUE(ZVNIsUnset(chain.GetMetersEnabled()));

    CZVNASIOCfg asio;
    asio.GetAudioProperties()->SetSampleFormat("Float32LSB");
    asio.Clear();
    EXPECT_EQ(Compact(asio), "<dict><key>Audio Properties</key><dict><key>Sample Format</key>"
                             "<string>Float32LSB</string></dict></dict>");
}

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
    ASSERT_EQ(marker.GetDictionary()->DeserializeFromString("<dict><key>Time</key><real>1.#INF</real></dict>"), 0);
    EXPECT_EQ(marker.GetTime(), kZVNUnsetDouble);
    EXPECT_EQ(Compact(marker), "<dict />");
}

} // namespace
