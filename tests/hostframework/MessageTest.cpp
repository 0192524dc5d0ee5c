#include "CZVNAudioPropertiesCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDataEvent.h"
#include "CZVNDictionary.h"
#include "CZVNEvent.h"
#include "CZVNMessage.h"
#include "ZVNParameterMessage.h"

#include <gtest/gtest.h>

namespace {

std::string Text(IZVNMessage& message)
{
    std::string text;
    EXPECT_EQ(0, message.GetDictionary()->SerializeToString(text));
    return text;
}

TEST(Message, PlainMessageWritesItsKeysInDeclarationOrder)
{
    CZVNMessage message("Engine Connection", "Module: 7 Engine Connection", "Broadcast");
    EXPECT_EQ("<dict><key>Message Type</key><integer>0</integer><key>Address</key><string>Broadcast</string>"
              "<key>Command</key><integer>256</integer><key>Sender ID</key><string>Module: 7 Engine "
              "Connection</string><key>Connection ID</key><string>Engine Connection</string></dict>",
              Text(message));
    EXPECT_EQ(0, message.GetLocal());
}

TEST(Message, ConfigMessageWritesTypeCommandKeyAddressAndData)
{
    CZVNConfigMessage message("GUI Connection", "S", "<dict><key>Preferences</key></dict>", "K", 2048, "<dict></dict>");
    const std::string text = Text(message);
    EXPECT_NE(text.find("<key>Message Type</key><integer>16384</integer>"), std::string::npos) << text;
    EXPECT_NE(text.find("<key>Command</key><integer>2048</integer>"), std::string::npos) << text;
    // The subclass keys follow the base keys, "Key Address" then "Data".
    EXPECT_NE(text.find("<key>Connection ID</key><string>GUI Connection</string><key>Key Address</key>"
                        "<string>K</string><key>Data</key><string>&lt;dict&gt;&lt;/dict&gt;</string></dict>"),
              std::string::npos)
        << text;
}

TEST(Message, ConfigMessageReadsBackFromItsOwnText)
{
    CZVNConfigMessage sent("Engine Connection", "Module: 3", "<dict><key>Current Program</key></dict>", "", 4096,
                           "<dict><key>Program Name</key><string>Clean</string></dict>");
    CZVNConfigMessage read;
    ASSERT_EQ(0, read.GetDictionary()->DeserializeFromString(Text(sent)));
    EXPECT_EQ(IZVNMessage::kConfigType, read.GetMessageType());
    EXPECT_EQ(4096, read.GetCommand());
    EXPECT_EQ(sent.GetData(), read.GetData());
    EXPECT_EQ(sent.GetAddress(), read.GetAddress());
    EXPECT_EQ("Module: 3", read.GetSenderID());
    EXPECT_EQ("Engine Connection", read.GetConnectionID());
}

TEST(Message, EventWritesTypeCategoryAndId)
{
    CZVNEvent event("Engine Connection", "S", "Broadcast", "ApplicationEvent", "ErrorMEssage");
    const std::string text = Text(event);
    EXPECT_NE(text.find("<key>Message Type</key><integer>65536</integer>"), std::string::npos);
    EXPECT_NE(text.find("<key>EventType</key><string>ApplicationEvent</string><key>EventId</key>"
                        "<string>ErrorMEssage</string></dict>"),
              std::string::npos)
        << text;
    EXPECT_EQ(0, event.GetDataFlag());
}

TEST(Message, TextDataEventWritesDataOnlyWithFlagZero)
{
    CZVNDataEvent<std::string> hidden("E", "S", "A", "GeneralEvent", "ModuleUpdate", 1);
    hidden.SetValue("secret");
    EXPECT_EQ(std::string::npos, Text(hidden).find("Data"));
    CZVNDataEvent<std::string> noFlag("E", "S", "A", "GeneralEvent", "ModuleUpdate");
    noFlag.SetValue("secret");
    EXPECT_EQ(1, noFlag.GetDataFlag());
    EXPECT_EQ(std::string::npos, Text(noFlag).find("Data"));

    CZVNDataEvent<std::string> shown("E", "S", "A", "GeneralEvent", "ModuleUpdate", 0);
    shown.SetValue("visible");
    const std::string text = Text(shown);
    EXPECT_NE(text.find("<key>EventId</key><string>ModuleUpdate</string><key>Data</key><string>visible</string>"),
              std::string::npos)
        << text;
}

TEST(Message, OtherDataEventsTravelOnlyInMemory)
{
    CZVNDataEvent<int32_t> number("E", "S", "A", "AudioInterfaceEvent", "DriverResync", 0);
    number.SetValue(42);
    EXPECT_EQ(std::string::npos, Text(number).find("Data"));
    CZVNDataEvent<std::shared_ptr<CZVNAudioPropertiesCfg>> props("E", "S", "A", "AudioInterfaceEvent",
                                                                 "DriverPropsChanged");
    EXPECT_EQ(nullptr, props.GetValue());
}

TEST(Message, ClearResetsEachKind)
{
    CZVNMessage plain("E", "S", "A");
    plain.SetCommand(512);
    plain.SetLocal(1);
    plain.Clear();
    EXPECT_EQ("", plain.GetConnectionID());
    EXPECT_EQ("", plain.GetSenderID());
    EXPECT_EQ("", plain.GetAddress());
    EXPECT_EQ(256, plain.GetCommand());
    EXPECT_EQ(0, plain.GetLocal());
    EXPECT_EQ(0, plain.GetMessageType());

    CZVNConfigMessage config("E", "S", "A", "K", 8192, "D");
    config.Clear();
    EXPECT_EQ("", config.GetData());
    EXPECT_EQ("", config.GetKeyAddress());
    EXPECT_EQ(256, config.GetCommand());
    EXPECT_EQ(IZVNMessage::kConfigType, config.GetMessageType());

    CZVNEvent event("E", "S", "A", "GeneralEvent", "ModuleExit");
    event.Clear();
    EXPECT_EQ("", event.GetEventType());
    EXPECT_EQ("", event.GetEventId());
    EXPECT_EQ(IZVNMessage::kEventType, event.GetMessageType());
}

TEST(Message, AnswersTheMessageInterface)
{
    auto message = std::make_shared<CZVNEvent>("E", "S", "A", "T", "I");
    std::shared_ptr<IZVNUnknown> out;
    EXPECT_EQ(0, message->queryInterface(IID_IZVNMessage, out));
    EXPECT_EQ(message.use_count(), out.use_count());
    EXPECT_EQ(-1, message->queryInterface(IID_IZVNModule, out));
}

TEST(Message, ParameterRecordKeepsItsFieldsInOrder)
{
    const ZVNParameterMessage record("Target", "Module: 4 GUI Connection", "GUI Connection", -3, 0.25);
    EXPECT_EQ("Target", record.moduleName);
    EXPECT_EQ("Module: 4 GUI Connection", record.moduleId);
    EXPECT_EQ("GUI Connection", record.connectionName);
    EXPECT_EQ(-3, record.index);
    EXPECT_EQ(0.25, record.value);
}

} // namespace
