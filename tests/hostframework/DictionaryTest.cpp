#include "AllKinds.h"
#include "CZVNPlistError.h"
#include "FileShapes.h"
#include "PlistFormat.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void FillAll(AllKinds& a)
{
    a.longValue = -17;
    a.doubleValue = 0.1;
    a.text = "Amp <&> \"Zelvorn\" \xC5\xBElu\xC5\xA5 \n two  spaces ";
    a.flag = false;
    a.leaf = std::make_shared<Leaf>();
    a.leaf->value = 5;
    a.texts = {"a", "", "c"};
    a.longs = {1, -1, kZVNUnsetLong};
    a.floats = {0.1f, -2.5f};
    a.doubles = {1e20, -0.0, 1.0 / 3.0};
    a.flags = {true, boost::logic::indeterminate, false, boost::logic::indeterminate};
    auto l1 = std::make_shared<Leaf>();
    l1->value = 10;
    a.leaves = {l1, std::make_shared<Leaf>()};
    for (int i = 0; i < 256; ++i)
        a.bytes.push_back(char(i));
    a.channels = {{0, "In 1"}, {7, "In 8"}};
    auto r = std::make_shared<Leaf>();
    r->value = 99;
    a.routes = {{0, std::make_shared<Leaf>()}, {12, r}, {1234, std::make_shared<Leaf>()}};
}

int32_t LeafValue(const ZVNObjectPtr& p)
{
    auto leaf = std::dynamic_pointer_cast<Leaf>(p);
    return leaf ? leaf->value : -999;
}

void ExpectSame(const AllKinds& a, const AllKinds& b)
{
    EXPECT_EQ(a.longValue, b.longValue);
    EXPECT_EQ(a.doubleValue, b.doubleValue);
    EXPECT_EQ(a.text, b.text);
    EXPECT_TRUE(ZVNSameState(a.flag, b.flag));
    ASSERT_EQ(bool(a.leaf), bool(b.leaf));
    if (a.leaf) {
        EXPECT_EQ(a.leaf->value, b.leaf->value);
    }
    EXPECT_EQ(a.texts, b.texts);
    EXPECT_EQ(a.longs, b.longs);
    EXPECT_EQ(a.floats, b.floats);
    EXPECT_EQ(a.doubles, b.doubles);
    ASSERT_EQ(a.flags.size(), b.flags.size());
    for (size_t i = 0; i < a.flags.size(); ++i)
        EXPECT_TRUE(ZVNSameState(a.flags[i], b.flags[i])) << "flag " << i;
    ASSERT_EQ(a.leaves.size(), b.leaves.size());
    for (size_t i = 0; i < a.leaves.size(); ++i)
        EXPECT_EQ(LeafValue(a.leaves[i]), LeafValue(b.leaves[i]));
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.channels, b.channels);
    ASSERT_EQ(a.routes.size(), b.routes.size());
    for (const auto& [k, v] : a.routes) {
        ASSERT_TRUE(b.routes.count(k)) << k;
        EXPECT_EQ(LeafValue(v), LeafValue(b.routes.at(k)));
    }
}

TEST(Dictionary, UnsetObjectWritesAnEmptyDict)
{
    AllKinds a;
    EXPECT_EQ(Compact(a), "<dict />");
}

TEST(Dictionary, EveryKindRoundTripsThroughTextAndFile)
{
    AllKinds a;
    FillAll(a);
    const std::string text = Compact(a);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.rfind("<dict>", 0), 0u);

    AllKinds b;
    ASSERT_EQ(b.GetDictionary()->DeserializeFromString(text), 0);
    ExpectSame(a, b);

    kgtest::TempDir dir;
    const auto path = (dir.path() / "all.plist").string();
    ASSERT_EQ(a.GetDictionary()->SerializeToFile(path), 0);
    AllKinds c;
    ASSERT_EQ(c.GetDictionary()->DeserializeFromFile(path), 0);
    ExpectSame(a, c);
}

TEST(Dictionary, IndeterminateListEntriesKeepTheirPlaces)
{
    AllKinds a;
    a.flags = {boost::logic::indeterminate, true, boost::logic::indeterminate, false};
    AllKinds b;
    ASSERT_EQ(b.GetDictionary()->DeserializeFromString(Compact(a)), 0);
    ASSERT_EQ(b.flags.size(), 4u);
    EXPECT_TRUE(ZVNIsUnset(b.flags[0]));
    EXPECT_TRUE(bool(b.flags[1]));
    EXPECT_TRUE(ZVNIsUnset(b.flags[2]));
    EXPECT_TRUE(bool(!b.flags[3]));
}

TEST(Dictionary, UnsetValuesAreNotWrittenAndReadBackUnchanged)
{
    AllKinds a;
    a.longValue = kZVNUnsetLong;
    a.doubleValue = kZVNUnsetDouble;
    a.text = "x";
    EXPECT_EQ(Compact(a), "<dict><key>Text</key><string>x</string></dict>");
    AllKinds b;
    b.longValue = 4;
    b.doubleValue = 2.0;
    ASSERT_EQ(b.GetDictionary()->DeserializeFromString(Compact(a)), 0);
    EXPECT_EQ(b.longValue, 4);
    EXPECT_EQ(b.doubleValue, 2.0);
}

TEST(Dictionary, MapEntriesAreWrittenWithThreeDigitsAndReadWhole)
{
    AllKinds a;
    a.routes = {{0, Leaf::Create()}, {12, Leaf::Create()}, {1234, Leaf::Create()}};
    EXPECT_EQ(Compact(a), "<dict><key>Route 000</key><dict /><key>Route 012</key><dict />"
                          "<key>Route 1234</key><dict /></dict>");

    AllKinds b;
    ASSERT_EQ(b.GetDictionary()->DeserializeFromString(
                  "<dict><key>Route 5</key><dict/><key>Route 1234</key><dict><key>Value</key><integer>3</integer>"
                  "</dict><key>Routes</key><dict/><key>Route x</key><dict/><key>Route 7 copy</key><dict/>"
                  "<key>Route 8x</key><dict/></dict>"),
              0);
    ASSERT_EQ(b.routes.size(), 2u) << "a key with more after its digits is no entry";
    EXPECT_TRUE(b.routes.count(5));
    EXPECT_EQ(LeafValue(b.routes.at(1234)), 3);
}

TEST(Dictionary, RereadingAMapKeepsSurvivingEntriesAndDropsTheOthers)
{
    AllKinds a;
    auto kept = std::make_shared<Leaf>();
    a.routes = {{1, kept}, {2, Leaf::Create()}};
    ASSERT_EQ(a.GetDictionary()->DeserializeFromString(
                  "<dict><key>Route 001</key><dict><key>Value</key><integer>8</integer></dict></dict>"),
              0);
    ASSERT_EQ(a.routes.size(), 1u);
    EXPECT_EQ(a.routes.at(1), kept) << "same object";
    EXPECT_EQ(kept->value, 8);
}

TEST(Dictionary, KeysInAnyOrderUnknownKeysSkippedFirstOccurrenceWins)
{
    AllKinds a;
    ASSERT_EQ(a.GetDictionary()->DeserializeFromString(
                  "<dict><key>Unknown</key><string>u</string><key>Text</key><string>first</string>"
                  "<key>Long</key><integer>3</integer><key>Text</key><string>second</string></dict>"),
              0);
    EXPECT_EQ(a.text, "first");
    EXPECT_EQ(a.longValue, 3);
}

TEST(Dictionary, ValueOfAnotherKindLeavesTheMemberAlone)
{
    AllKinds a;
    a.longValue = 1;
    a.flag = true;
    a.longs = {4};
    ASSERT_EQ(a.GetDictionary()->DeserializeFromString(
                  "<dict><key>Long</key><string>2</string><key>Flag</key><integer>0</integer>"
                  "<key>Longs</key><dict/></dict>"),
              0);
    EXPECT_EQ(a.longValue, 1);
    EXPECT_TRUE(bool(a.flag));
    EXPECT_EQ(a.longs, std::vector<int32_t>{4});
}

TEST(Dictionary, ArrayItemsOfOtherNamesAreSkipped)
{
    AllKinds a;
    ASSERT_EQ(a.GetDictionary()->DeserializeFromString(
                  "<dict><key>Longs</key><array><integer>1</integer><string>x</string><integer>2</integer>"
                  "</array></dict>"),
              0);
    EXPECT_EQ(a.longs, (std::vector<int32_t>{1, 2}));
}

TEST(Dictionary, BytesWrappedByOtherToolsReadWhole)
{
    AllKinds a;
    ASSERT_EQ(a.GetDictionary()->DeserializeFromString(
                  "<dict><key>Bytes</key><data>\n\tZm9v\n\tYmFy\n\teA==\n\t</data></dict>"),
              0);
    EXPECT_EQ(std::string(a.bytes.begin(), a.bytes.end()), "foobarx");
}

// A file name on Linux may hold any byte: what is written must read back as
// it was, through a message text and through a file.
TEST(Dictionary, TextsThatAreNotUtf8ReadBackByteForByte)
{
    const std::string bytes = "/plug-ins/bad\xff\xfe.so";
    const std::string cut = "\xc5"; // the first byte of a two-byte character alone
    struct Case {
        const char* name;
        void (*fill)(AllKinds&, const std::string&);
    };
    const Case cases[] = {
        {"a text", [](AllKinds& a, const std::string& t) { a.text = t; }},
        {"a text among others",
         [](AllKinds& a, const std::string& t) {
             a.texts = {"a", t, "\xC5\xBE"};
         }},
        {"a channel name",
         [](AllKinds& a, const std::string& t) {
             a.channels = {{0, "In 1"}, {5, t}};
         }},
    };
    kgtest::TempDir dir;
    for (const auto& c : cases) {
        for (const std::string& text : {bytes, cut}) {
            AllKinds a;
            FillAll(a);
            c.fill(a, text);
            AllKinds fromText;
            ASSERT_EQ(fromText.GetDictionary()->DeserializeFromString(Compact(a)), 0) << c.name;
            ExpectSame(a, fromText);

            const auto path = (dir.path() / "texts.plist").string();
            ASSERT_EQ(a.GetDictionary()->SerializeToFile(path), 0) << c.name;
            AllKinds fromFile;
            ASSERT_EQ(fromFile.GetDictionary()->DeserializeFromFile(path), 0) << c.name;
            ExpectSame(a, fromFile);
        }
    }
}

TEST(Dictionary, TextMapEntriesWithoutTextAreNotWritten)
{
    AllKinds a;
    a.channels = {{0, ""}, {3, "In 4"}, {-1, ""}};
    EXPECT_EQ(Compact(a), "<dict><key>Channels</key><dict><key>3</key><string>In 4</string></dict></dict>");
}

TEST(Dictionary, EmptyBytesWriteNothing)
{
    AllKinds a;
    a.bytes.clear();
    EXPECT_EQ(Compact(a).find("Bytes"), std::string::npos);
}

struct HostileCase {
    const char* name;
    const char* text;
};

// Each document fails somewhere after "Long" and "Text" were read: nothing may
// have been applied.
TEST(Dictionary, FailedReadsLeaveTheObjectUnchanged)
{
    const HostileCase cases[] = {
        {"bad integer",
         "<dict><key>Long</key><integer>5</integer><key>Longs</key><array><integer>x</integer></array></dict>"},
        {"bad real", "<dict><key>Text</key><string>t</string><key>Double</key><real>1..2</real></dict>"},
        {"missing value", "<dict><key>Long</key><integer>5</integer><key>Text</key></dict>"},
        {"bad base64", "<dict><key>Long</key><integer>5</integer><key>Bytes</key><data>Zm9v*</data></dict>"},
        {"bad nested", "<dict><key>Long</key><integer>5</integer><key>Leaf</key><dict><key>Value</key><integer>q</"
                       "integer></dict></dict>"},
        {"bad map entry", "<dict><key>Long</key><integer>5</integer><key>Route "
                          "003</key><dict><key>Value</key><integer>1.5</integer></dict></dict>"},
        {"bad channel key", "<dict><key>Long</key><integer>5</integer><key>Channels</key><dict><key>one</"
                            "key><string>x</string></dict></dict>"},
        {"channel without text", "<dict><key>Long</key><integer>5</integer><key>Channels</key><dict><key>1</"
                                 "key><integer>1</integer></dict></dict>"},
        {"truncated", "<dict><key>Long</key><integer>5</integer><key>Text</key><string>t</str"},
        {"not xml", "Long = 5"},
        {"empty", ""},
        {"not a dict", "<plist><dict><key>Long</key><integer>5</integer></dict></plist>"},
        // Not UTF-8: read as other characters, it would be written back changed.
        {"not utf-8", "<dict><key>Long</key><integer>5</integer><key>Text</key><string>a\xff\xfe b</string></dict>"},
    };
    for (const auto& c : cases) {
        AllKinds a;
        FillAll(a);
        AllKinds before;
        FillAll(before);
        const auto routeObject = a.routes.at(12);
        CapturedErrors errors;
        EXPECT_EQ(a.GetDictionary()->DeserializeFromString(c.text), 1) << c.name;
        EXPECT_EQ(errors.text, std::string("Error when deserializing from the String: ") + c.text) << c.name;
        ExpectSame(before, a);
        EXPECT_EQ(a.routes.at(12), routeObject) << c.name;
        EXPECT_FALSE(a.GetDictionary()->GetLastError().empty());
    }
}

TEST(Dictionary, FileFormAndItsFailures)
{
    kgtest::TempDir dir;
    AllKinds a;
    a.longValue = 7;
    a.flag = true;
    const auto path = (dir.path() / "x.plist").string();
    ASSERT_EQ(a.GetDictionary()->SerializeToFile(path), 0);
    EXPECT_EQ(ReadFile(path), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                              "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                              "<plist version=\"1.0\">\n"
                              "    <dict>\n"
                              "        <key>Long</key>\n"
                              "        <integer>7</integer>\n"
                              "        <key>Flag</key>\n"
                              "        <true />\n"
                              "    </dict>\n"
                              "</plist>\n");

    const HostileCase cases[] = {
        {"no plist root", "<?xml version=\"1.0\"?><dict><key>Long</key><integer>1</integer></dict>"},
        {"plist without dict", "<plist version=\"1.0\"><array/></plist>"},
        {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Long</key><integer>1</integer>"},
        {"wrong type deep", "<plist><dict><key>Long</key><integer>1</integer><key>Floats</key><array><real>abc</real></"
                            "array></dict></plist>"},
    };
    for (const auto& c : cases) {
        const auto bad = dir.Write(std::string(c.name) + ".plist", c.text).string();
        AllKinds b;
        b.longValue = 3;
        CapturedErrors errors;
        EXPECT_EQ(b.GetDictionary()->DeserializeFromFile(bad), 1) << c.name;
        EXPECT_EQ(errors.text, "Error when deserializing from the file: " + bad);
        EXPECT_EQ(b.longValue, 3) << c.name;
    }
    AllKinds m;
    CapturedErrors errors;
    EXPECT_EQ(m.GetDictionary()->DeserializeFromFile((dir.path() / "missing.plist").string()), 1);
    EXPECT_EQ(m.GetDictionary()->SerializeToFile((dir.path() / "no/such/folder/x.plist").string()), 1);
}

// A property-list file is read whole: one that is no regular file of at
// most 256 MiB (a link to an endless device, a huge sparse file, a pipe, a
// folder) fails unread with the reason and leaves the object as it was; a
// link to a file reads. The text is parsed as the file it came from: line
// ends of either kind become "\n", and an empty file does not read.
TEST(Dictionary, FileThatIsNoBoundedRegularFileIsRefusedUnread)
{
    kgtest::TempDir dir;
    const std::string text =
        "<?xml version=\"1.0\"?>\r\n<plist version=\"1.0\"><dict><key>Long</key><integer>5</integer>"
        "<key>Text</key><string>a\r\nb\rc</string></dict></plist>\n";
    const std::string path = (dir.path() / "x.plist").string();
    for (const kgtest::FileShape shape : kgtest::kAllFileShapes) {
        SCOPED_TRACE(kgtest::ShapeName(shape));
        kgtest::MakeFileShape(shape, path, text);
        AllKinds a;
        a.longValue = 3;
        CapturedErrors errors;
        if (kgtest::ShapeReads(shape)) {
            EXPECT_EQ(a.GetDictionary()->DeserializeFromFile(path), 0) << a.GetDictionary()->GetLastError();
            EXPECT_EQ(a.longValue, 5);
            EXPECT_EQ(a.text, "a\nb\nc");
        } else {
            EXPECT_EQ(a.GetDictionary()->DeserializeFromFile(path), 1);
            EXPECT_EQ(errors.text, "Error when deserializing from the file: " + path);
            EXPECT_NE(a.GetDictionary()->GetLastReason().find(kgtest::ShapeRefusal(shape)), std::string::npos)
                << a.GetDictionary()->GetLastReason();
            EXPECT_EQ(a.longValue, 3);
        }
    }
    AllKinds empty;
    CapturedErrors errors;
    EXPECT_EQ(empty.GetDictionary()->DeserializeFromFile(dir.Write("empty.plist", "").string()), 1);
}

std::string Nested(int levels)
{
    std::string text = "<dict><key>Unknown</key>";
    for (int i = 0; i < levels; ++i)
        text += "<array>";
    for (int i = 0; i < levels; ++i)
        text += "</array>";
    return text + "<key>Long</key><integer>3</integer></dict>";
}

// The parser recurses once per level: a hostile text nested deep enough would
// overflow the stack, so it is refused with an error instead.
TEST(Dictionary, TextsNestedTooDeepAreRefused)
{
    AllKinds a;
    ASSERT_EQ(a.GetDictionary()->DeserializeFromString(Nested(200)), 0);
    EXPECT_EQ(a.longValue, 3);

    const std::string deep = Nested(200000);
    AllKinds b;
    b.longValue = 9;
    {
        CapturedErrors errors;
        EXPECT_EQ(b.GetDictionary()->DeserializeFromString(deep), 1);
        EXPECT_EQ(errors.text.rfind("Error when deserializing from the String: ", 0), 0u);
    }
    EXPECT_EQ(b.longValue, 9);
    EXPECT_NE(b.GetDictionary()->GetLastError().find("nested"), std::string::npos);

    kgtest::TempDir dir;
    const auto path = dir.Write("deep.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\">" + deep + "</plist>");
    {
        CapturedErrors errors;
        EXPECT_EQ(b.GetDictionary()->DeserializeFromFile(path.string()), 1);
        EXPECT_EQ(errors.text, "Error when deserializing from the file: " + path.string());
    }
    EXPECT_EQ(b.longValue, 9);
}

TEST(Dictionary, NestingCountSkipsCommentsDeclarationsAndEmptyElements)
{
    std::string tags;
    for (int i = 0; i < 1000; ++i)
        tags += "<array>";
    const std::string text = "<?xml version=\"1.0\"?><!-- " + tags + " --><dict a=\"/>\" b='<x>'>" +
                             "<key>Unknown</key><string><![CDATA[" + tags + "]]></string>" +
                             "<key>Flags</key><array><true/><false/></array>" +
                             "<key>Long</key><integer>4</integer></dict>";
    EXPECT_NO_THROW(zvnplist::CheckNesting(text));
    std::string empties = "<dict>";
    for (int i = 0; i < 1000; ++i)
        empties += "<dict/><dict />";
    EXPECT_NO_THROW(zvnplist::CheckNesting(empties + "</dict>"));
    EXPECT_NO_THROW(zvnplist::CheckNesting(tags.substr(0, 7 * 256)));
    EXPECT_THROW(zvnplist::CheckNesting(tags.substr(0, 7 * 257)), CZVNPlistError);
}

TEST(Dictionary, RemoveAttributeAndCursor)
{
    AllKinds a;
    auto d = a.GetDictionary();
    const size_t n = d->GetAttributes().size();
    d->RemoveAttribute("No Such Key");
    EXPECT_EQ(d->GetAttributes().size(), n);
    EXPECT_EQ(d->NextAttribute()->GetName(), "Long");
    EXPECT_EQ(d->NextAttribute()->GetName(), "Double");
    d->RemoveAttribute("Double");
    EXPECT_EQ(d->GetAttributes().size(), n - 1);
    EXPECT_EQ(d->NextAttribute()->GetName(), "Long") << "cursor back at the first";
    a.doubleValue = 2.0;
    EXPECT_EQ(Compact(a).find("Double"), std::string::npos);
}

} // namespace
