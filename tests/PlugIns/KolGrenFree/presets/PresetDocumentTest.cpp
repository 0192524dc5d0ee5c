#include "CZVNDSPAlgInterface.h"
#include "CZVNPlistDocument.h"
#include "CZVNPlugInInterface.h"
#include "PresetEntry.h"
#include "PresetFileLocation.h"

#include "FileShapes.h"
#include "TempDir.h"

#include <platform/FourCC.h>
#include <platform/MessageSink.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <grp.h>
#include <unistd.h>

namespace {

/** An algorithm with three parameters and two factory presets. */
class TestAlgorithm : public CZVNDSPAlgInterface {
public:
    explicit TestAlgorithm(uint32_t tag = kg::FourCC("kg09")) : CZVNDSPAlgInterface(44100.0, 512)
    {
        SetTag(tag);
        AddParameter(5, std::make_unique<CZVNDSPParameter>(this, "Gain", "dB", 0.0, 10.0, 0.0, 5.0, 0));
        AddParameter(6, std::make_unique<CZVNDSPParameter>(this, "Level", "", 0.0, 1.0, 0.0, 0.5, 0));
        AddParameter(7,
                     std::make_unique<CZVNDSPParameter>(this, "Channel", std::vector<std::string>{"A", "B", "C"}, 1.0));
        AddPreset(0, std::make_unique<PresetEntry>("Clean", std::vector<float>{1.0f, 0.5f, 0.0f}, true));
        AddPreset(1, std::make_unique<PresetEntry>("Lead", std::vector<float>{9.0f, 0.25f, 2.0f}, true));
    }
    void Process(float* [2], float* [2], float*, float*, int32_t) noexcept override { }
    int32_t ApplyParameters(bool) override { return 0; }
    void ResetState() override { }
    std::string GetInfoText() const override { return {}; }

    /** Adds a user preset as saving does, and answers it. */
    const PresetEntry& AddUser(const std::string& name, std::vector<float> values)
    {
        const int32_t key = GetPresets().rbegin()->first + 1;
        return *AddPreset(key, std::make_unique<PresetEntry>(name, std::move(values), false));
    }
};

std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

const std::string kSkeleton = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                              "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                              "<plist version=\"1.0\">\n"
                              "    <dict />\n"
                              "</plist>\n";

std::string PresetXml(int number, const std::string& name, const std::vector<std::string>& reals,
                      const std::string& indent = "        ")
{
    char key[32];
    std::snprintf(key, sizeof key, "Preset %03d", number);
    std::string s = indent + "<key>" + key + "</key>\n" + indent + "<dict>\n";
    s += indent + "    <key>Preset Name</key>\n" + indent + "    <string>" + name + "</string>\n";
    s += indent + "    <key>Parameters</key>\n" + indent + "    <array>\n";
    for (const auto& r : reals)
        s += indent + "        <real>" + r + "</real>\n";
    s += indent + "    </array>\n" + indent + "</dict>\n";
    return s;
}

std::string BankXml(int count, const std::string& presets)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "    <dict>\n"
           "        <key>Effect kg09</key>\n"
           "        <dict>\n"
           "            <key>Number of presets</key>\n"
           "            <integer>" +
           std::to_string(count) + "</integer>\n" + presets +
           "        </dict>\n"
           "    </dict>\n"
           "</plist>\n";
}

class PresetDocumentTest : public ::testing::Test {
protected:
    kgtest::TempDir dir;
    std::filesystem::path file = dir.path() / "kolGrenFree.zvnpreset";
    TestAlgorithm alg;
};

TEST_F(PresetDocumentTest, NewFileHoldsExactlyTheSkeleton)
{
    CZVNPlistDocument doc;
    EXPECT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kCreated);
    EXPECT_EQ(ReadAll(file), kSkeleton);
    CZVNPlistDocument second;
    EXPECT_EQ(second.OpenOrCreate(file.string()), CZVNPlistDocument::kLoaded);
    EXPECT_TRUE(second.HasRootDictionary());
    EXPECT_EQ(second.LoadPresets(alg), 0);
}

TEST_F(PresetDocumentTest, FirstSaveCreatesTheBankAndThreeSavesNumberOneToThree)
{
    CZVNPlistDocument doc;
    ASSERT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kCreated);
    ASSERT_TRUE(doc.StorePreset(alg.AddUser("One", {0.5f, 0.1f, 2.0f}), alg, false));
    EXPECT_EQ(ReadAll(file), BankXml(1, PresetXml(1, "One", {"0.5", "0.10000000149011611938", "2"}, "            ")));

    ASSERT_TRUE(doc.StorePreset(alg.AddUser("Two", {1.0f, 0.0f, 0.0f}), alg, false));
    ASSERT_TRUE(doc.StorePreset(alg.AddUser("Three", {-1.5f, 1.0f, 1.0f}), alg, false));
    EXPECT_EQ(ReadAll(file), BankXml(3, PresetXml(1, "One", {"0.5", "0.10000000149011611938", "2"}, "            ") +
                                            PresetXml(2, "Two", {"1", "0", "0"}, "            ") +
                                            PresetXml(3, "Three", {"-1.5", "1", "1"}, "            ")));
}

TEST_F(PresetDocumentTest, DeletingRewritesTheBankWithConsecutiveNumbers)
{
    CZVNPlistDocument doc;
    ASSERT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kCreated);
    const PresetEntry& one = alg.AddUser("One", {1, 2, 0});
    ASSERT_TRUE(doc.StorePreset(one, alg, false));
    ASSERT_TRUE(doc.StorePreset(alg.AddUser("Two", {3, 4, 1}), alg, false));
    const PresetEntry& three = alg.AddUser("Three", {5, 6, 2});
    ASSERT_TRUE(doc.StorePreset(three, alg, false));

    // The list without "Two": the bank is removed and rebuilt from the list.
    TestAlgorithm after;
    after.AddUser("One", {1, 2, 0});
    after.AddUser("Three", {5, 6, 2});
    ASSERT_TRUE(doc.RemoveEffectEntry(after));
    EXPECT_EQ(ReadAll(file), kSkeleton.substr(0, kSkeleton.find("<dict />")) + "<dict />\n</plist>\n");
    for (const auto& [key, p] : after.GetPresets()) {
        if (!p->IsBuiltIn()) {
            ASSERT_TRUE(doc.StorePreset(*p, after, false));
        }
    }
    EXPECT_EQ(ReadAll(file), BankXml(2, PresetXml(1, "One", {"1", "2", "0"}, "            ") +
                                            PresetXml(2, "Three", {"5", "6", "2"}, "            ")));
}

TEST_F(PresetDocumentTest, OverwriteChangesOnlyTheValues)
{
    CZVNPlistDocument doc;
    ASSERT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kCreated);
    ASSERT_TRUE(doc.StorePreset(alg.AddUser("One", {1, 2, 0}), alg, false));
    ASSERT_TRUE(doc.StorePreset(alg.AddUser("Two", {3, 4, 1}), alg, false));
    const PresetEntry changed("One", {7, 8, 2}, false);
    ASSERT_TRUE(doc.StorePreset(changed, alg, true));
    EXPECT_EQ(ReadAll(file), BankXml(2, PresetXml(1, "One", {"7", "8", "2"}, "            ") +
                                            PresetXml(2, "Two", {"3", "4", "1"}, "            ")));
    // Overwriting a name that is not stored appends it.
    ASSERT_TRUE(doc.StorePreset(PresetEntry("New", {0, 0, 0}, false), alg, true));
    TestAlgorithm reader;
    CZVNPlistDocument again;
    ASSERT_EQ(again.OpenOrCreate(file.string()), CZVNPlistDocument::kLoaded);
    ASSERT_EQ(again.LoadPresets(reader), 3);
    EXPECT_EQ(reader.GetPresets().at(4)->GetName(), "New");
}

TEST_F(PresetDocumentTest, AnotherEffectsBankStaysUnchanged)
{
    const std::string other = "        <key>Effect abcd</key>\n"
                              "        <dict>\n"
                              "            <key>Number of presets</key>\n"
                              "            <integer>1</integer>\n" +
                              PresetXml(1, "Theirs", {"0.25", "0.5", "1"}, "            ") + "        </dict>\n";
    dir.Write(file.filename().string(),
              kSkeleton.substr(0, kSkeleton.find("    <dict />")) + "    <dict>\n" + other + "    </dict>\n</plist>\n");
    CZVNPlistDocument doc;
    ASSERT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kLoaded);
    EXPECT_EQ(doc.LoadPresets(alg), 0);
    ASSERT_TRUE(doc.StorePreset(alg.AddUser("Mine", {1, 1, 1}), alg, false));
    ASSERT_TRUE(doc.StorePreset(alg.AddUser("Mine 2", {2, 2, 2}), alg, false));
    std::string text = ReadAll(file);
    EXPECT_NE(text.find(other), std::string::npos);
    ASSERT_TRUE(doc.RemoveEffectEntry(alg));
    text = ReadAll(file);
    EXPECT_EQ(text,
              kSkeleton.substr(0, kSkeleton.find("    <dict />")) + "    <dict>\n" + other + "    </dict>\n</plist>\n");

    // The other effect reads its own bank.
    TestAlgorithm theirs(kg::FourCC("abcd"));
    EXPECT_EQ(doc.LoadPresets(theirs), 1);
    EXPECT_EQ(theirs.GetPresets().rbegin()->second->GetName(), "Theirs");
}

// An empty file holds no presets: it opens as the empty skeleton, is left
// as it is until a preset is saved, and then holds that preset.
TEST_F(PresetDocumentTest, EmptyFileOpensWithoutPresetsAndTakesTheFirstSave)
{
    dir.Write(file.filename().string(), "");
    CZVNPlistDocument doc;
    ASSERT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kLoaded);
    EXPECT_TRUE(doc.HasRootDictionary());
    EXPECT_EQ(doc.LoadPresets(alg), 0);
    EXPECT_EQ(ReadAll(file), "");
    ASSERT_TRUE(doc.StorePreset(alg.AddUser("One", {1, 2, 0}), alg, false));
    EXPECT_EQ(ReadAll(file), BankXml(1, PresetXml(1, "One", {"1", "2", "0"}, "            ")));
}

// A stored preset that cannot be applied (values that are no number, or not
// one value for each of the three parameters) is not listed, and stays in
// the file through saves and deletes of the others.
TEST_F(PresetDocumentTest, PresetsThatCannotBeAppliedAreNotListedAndStayInTheFile)
{
    const std::string indent = "            ";
    const std::string noArray = indent + "<key>Preset 006</key>\n" + indent + "<dict>\n" + indent +
                                "    <key>Preset Name</key>\n" + indent + "    <string>No Values</string>\n" + indent +
                                "</dict>\n";
    const std::string passedOver[] = {
        PresetXml(2, "Too Few", {"1", "2"}, indent), PresetXml(3, "Too Many", {"1", "2", "0", "1"}, indent),
        PresetXml(4, "One", {"1"}, indent), PresetXml(5, "NaN", {"1", "nan", "0"}, indent), noArray};
    std::string bank = PresetXml(1, "Good", {"1", "2", "0"}, indent);
    for (const std::string& p : passedOver)
        bank += p;
    dir.Write(file.filename().string(), BankXml(6, bank));
    CZVNPlistDocument doc;
    ASSERT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kLoaded);
    ASSERT_EQ(doc.LoadPresets(alg), 1);
    EXPECT_EQ(alg.GetPresets().rbegin()->second->GetName(), "Good");

    // A preset saved beside them leaves them where they are.
    ASSERT_TRUE(doc.StorePreset(alg.AddUser("Saved", {3, 4, 1}), alg, false));
    std::string text = ReadAll(file);
    for (const std::string& p : passedOver)
        EXPECT_NE(text.find(p), std::string::npos) << p;

    // Deleting rewrites the bank from the list; they follow the listed
    // presets, numbered on, as they were.
    alg.RemovePresetByName("Good");
    ASSERT_TRUE(doc.ReplaceEffectPresets(alg));
    auto renumbered = [&](const std::string& preset, int number) {
        char key[32];
        std::snprintf(key, sizeof key, "<key>Preset %03d</key>", number);
        return preset.substr(0, preset.find("<key>")) + key + preset.substr(preset.find("</key>") + 6);
    };
    std::string expected = PresetXml(1, "Saved", {"3", "4", "1"}, indent);
    for (size_t i = 0; i < std::size(passedOver); ++i)
        expected += renumbered(passedOver[i], static_cast<int>(i) + 2);
    EXPECT_EQ(ReadAll(file), BankXml(1, expected));

    // With no listed preset left the bank holds them alone.
    alg.RemovePresetByName("Saved");
    ASSERT_TRUE(doc.ReplaceEffectPresets(alg));
    expected.clear();
    for (size_t i = 0; i < std::size(passedOver); ++i)
        expected += renumbered(passedOver[i], static_cast<int>(i) + 1);
    EXPECT_EQ(ReadAll(file), BankXml(0, expected));
    TestAlgorithm reader;
    CZVNPlistDocument again;
    ASSERT_EQ(again.OpenOrCreate(file.string()), CZVNPlistDocument::kLoaded);
    EXPECT_EQ(again.LoadPresets(reader), 0);
}

TEST_F(PresetDocumentTest, UnparsableFileIsNeverReplaced)
{
    const std::string garbage = "<plist version=\"1.0\"><dict><key>Effect kg09</key><dict>";
    dir.Write(file.filename().string(), garbage);
    CZVNPlistDocument doc;
    EXPECT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kOpenFailed);
    EXPECT_FALSE(doc.HasRootDictionary());
    EXPECT_EQ(doc.LoadPresets(alg), 0);
    EXPECT_FALSE(doc.StorePreset(alg.AddUser("Lost", {1, 1, 1}), alg, false));
    EXPECT_FALSE(doc.RemoveEffectEntry(alg));
    EXPECT_EQ(ReadAll(file), garbage);
}

// The document parses a copy of the file's text with zero bytes after it (the
// XML parser can read a few bytes past the end of a text cut inside a
// multi-byte character). A file cut so is refused and kept, and line ends of
// either kind still load, as they did through the parser's own file reader.
TEST_F(PresetDocumentTest, FileEndingInsideACharacterIsRefusedAndKept)
{
    for (const std::string& cut :
         {std::string("<?xml version=\"1.0\"?>\n<dict>\n<a\xef"),
          std::string("<?xml version=\"1.0\"?>\n<dict>\n<a\xef\n"), std::string("<dict><list\xf0\x9f")}) {
        dir.Write(file.filename().string(), cut);
        CZVNPlistDocument doc;
        EXPECT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kOpenFailed);
        EXPECT_EQ(ReadAll(file), cut);
    }
    for (const char* lineEnd : {"\r\n", "\r"}) {
        std::string text = kSkeleton;
        for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += std::strlen(lineEnd))
            text.replace(at, 1, lineEnd);
        dir.Write(file.filename().string(), text);
        CZVNPlistDocument doc;
        EXPECT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kLoaded) << (lineEnd[1] ? "CR LF" : "CR");
    }
}

TEST_F(PresetDocumentTest, FileNestedTooDeeplyIsRefusedAndKept)
{
    // Deep enough to overflow the stack of a recursive parser.
    std::string deep = kSkeleton.substr(0, kSkeleton.find("<plist"));
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    dir.Write(file.filename().string(), deep);
    CZVNPlistDocument doc;
    EXPECT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kOpenFailed);
    EXPECT_FALSE(doc.StorePreset(alg.AddUser("Lost", {1, 1, 1}), alg, false));
    EXPECT_EQ(ReadAll(file), deep);

    // The limit is 256 levels: a well-formed file that deep loads, one
    // level more is refused and kept.
    auto nested = [&](int depth) {
        std::string text = kSkeleton.substr(0, kSkeleton.find("<plist"));
        text += "<plist version=\"1.0\"><dict><key>Deep</key>";
        for (int i = 2; i < depth; ++i)
            text += "<array>";
        for (int i = 2; i < depth; ++i)
            text += "</array>";
        return text + "</dict></plist>\n";
    };
    for (const int depth : {256, 257}) {
        dir.Write(file.filename().string(), nested(depth));
        CZVNPlistDocument atLimit;
        EXPECT_EQ(atLimit.OpenOrCreate(file.string()),
                  depth == 256 ? CZVNPlistDocument::kLoaded : CZVNPlistDocument::kOpenFailed)
            << depth;
        EXPECT_EQ(ReadAll(file), nested(depth)) << depth;
    }

    // Markup-like text in comments, attributes and CDATA is not nesting.
    std::string commented = kSkeleton;
    commented.insert(commented.find("<plist"), "<!-- " + std::string(3000, '<') + " -->\n");
    dir.Write(file.filename().string(), commented);
    CZVNPlistDocument again;
    EXPECT_EQ(again.OpenOrCreate(file.string()), CZVNPlistDocument::kLoaded);
}

TEST_F(PresetDocumentTest, FileThatCannotBeOpenedIsNeitherCreatedNorReplaced)
{
    // A folder in the file's place cannot be opened as a file; it must not be
    // treated as a missing file.
    std::filesystem::create_directory(file);
    CZVNPlistDocument doc;
    EXPECT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kOpenFailed);
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_FALSE(doc.StorePreset(alg.AddUser("Lost", {1, 1, 1}), alg, false));
}

TEST_F(PresetDocumentTest, UnreadablePermissionsAreNotTakenForAMissingFile)
{
    const std::string bank = BankXml(1, PresetXml(1, "Mine", {"1", "2", "0"}, "            "));
    dir.Write(file.filename().string(), bank);
    // The file is not readable, but it and its folder are writable, so that
    // a file taken for a missing one would be replaced. Permissions do not
    // bind the super-user (CI runs the tests as root): the document is opened
    // in a child process, which first becomes an unprivileged user when it
    // runs as root.
    using std::filesystem::perms;
    std::filesystem::permissions(file, perms::owner_write | perms::others_write);
    std::filesystem::permissions(dir.path(), perms::others_all, std::filesystem::perm_options::add);
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                std::_Exit(2);
            CZVNPlistDocument doc;
            std::_Exit(doc.OpenOrCreate(file.string()) == CZVNPlistDocument::kOpenFailed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::permissions(file, perms::owner_all);
    EXPECT_EQ(ReadAll(file), bank);
}

TEST_F(PresetDocumentTest, AFailedSaveIsReported)
{
    const auto sub = dir.path() / "gone";
    std::filesystem::create_directory(sub);
    CZVNPlistDocument doc;
    ASSERT_EQ(doc.OpenOrCreate((sub / "p.zvnpreset").string()), CZVNPlistDocument::kCreated);
    std::filesystem::remove_all(sub);
    EXPECT_FALSE(doc.StorePreset(alg.AddUser("One", {1, 1, 1}), alg, false));
    EXPECT_FALSE(std::filesystem::exists(sub));
}

// A preset whose save failed (the file was marked read-only meanwhile) is
// taken out of the list by the editor; it must not reach the file with the
// next save that succeeds.
TEST_F(PresetDocumentTest, APresetWhoseSaveFailedIsNotWrittenByTheNextSave)
{
    CZVNPlistDocument doc;
    ASSERT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kCreated);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EXPECT_FALSE(doc.StorePreset(alg.AddUser("Lost", {1, 1, 1}), alg, false));
    alg.RemovePresetByName("Lost");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(doc.StorePreset(alg.AddUser("Kept", {1.0f, 0.0f, 0.0f}), alg, false));
    EXPECT_EQ(ReadAll(file), BankXml(1, PresetXml(1, "Kept", {"1", "0", "0"}, "            ")));
}

// A preset file that is a link (as dotfile managers make) is saved onto the
// file it names and stays a link.
TEST_F(PresetDocumentTest, APresetFileThatIsALinkIsSavedOntoTheFileItNames)
{
    const auto named = dir.path() / "dotfiles" / "presets.zvnpreset";
    std::filesystem::create_directory(named.parent_path());
    std::ofstream(named) << kSkeleton;
    std::filesystem::create_symlink("dotfiles/presets.zvnpreset", file);
    CZVNPlistDocument doc;
    ASSERT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kLoaded);
    ASSERT_TRUE(doc.StorePreset(alg.AddUser("One", {1.0f, 0.0f, 0.0f}), alg, false));
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(ReadAll(named), BankXml(1, PresetXml(1, "One", {"1", "0", "0"}, "            ")));
}

TEST_F(PresetDocumentTest, KeysAreFoundByTextNotByPosition)
{
    // Preset keys in another order, values before names, the count last.
    dir.Write(file.filename().string(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<plist version=\"1.0\"><dict>"
              "<key>Effect kg09</key><dict>"
              "<key>Preset 003</key><dict><key>Parameters</key><array><real>0.5</real><real/><real>2</real></array>"
              "<key>Preset Name</key><string>Third</string></dict>"
              "<key>Preset 001</key><dict><key>Preset Name</key><string>First</string>"
              "<key>Parameters</key><array><real>1</real><real>2</real><real>x</real></array></dict>"
              "<key>Number of presets</key><integer>2</integer>"
              "</dict></dict></plist>\n");
    CZVNPlistDocument doc;
    ASSERT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kLoaded);
    ASSERT_EQ(doc.LoadPresets(alg), 2);
    // Document order, after the factory presets.
    const PresetEntry& third = *alg.GetPresets().at(2);
    EXPECT_EQ(third.GetName(), "Third");
    EXPECT_EQ(third.GetValues(), (std::vector<float>{0.5f, -1.0f, 2.0f}));
    EXPECT_FALSE(third.IsBuiltIn());
    const PresetEntry& first = *alg.GetPresets().at(3);
    EXPECT_EQ(first.GetName(), "First");
    EXPECT_EQ(first.GetValues(), (std::vector<float>{1.0f, 2.0f, 0.0f}));

    // Overwrite finds "Third" by its name key; a new preset gets a number
    // above every number in use, never a second "Preset 003".
    ASSERT_TRUE(doc.StorePreset(PresetEntry("Third", {9, 9, 9}, false), alg, true));
    ASSERT_TRUE(doc.StorePreset(alg.AddUser("Fourth", {4, 4, 4}), alg, false));
    const std::string text = ReadAll(file);
    EXPECT_NE(text.find("<key>Preset 004</key>"), std::string::npos);
    EXPECT_EQ(text.find("<key>Preset 002</key>"), std::string::npos);
    EXPECT_NE(text.find("<integer>3</integer>"), std::string::npos);

    TestAlgorithm reader;
    CZVNPlistDocument again;
    ASSERT_EQ(again.OpenOrCreate(file.string()), CZVNPlistDocument::kLoaded);
    ASSERT_EQ(again.LoadPresets(reader), 3);
    EXPECT_EQ(reader.GetPresets().at(2)->GetValues(), (std::vector<float>{9, 9, 9}));
    EXPECT_EQ(reader.GetPresets().at(4)->GetName(), "Fourth");
}

// A key whose value is missing or of another kind is never taken for a
// value: the document is not used for saving and the file stays as it is.
TEST_F(PresetDocumentTest, KeyWithoutAValueOfItsKindLeavesTheFileUntouched)
{
    const std::string preset = PresetXml(1, "Mine", {"1", "0.5", "2"}, "");
    // The bank with its count element replaced.
    auto countAs = [&](const std::string& element) {
        std::string text = BankXml(1, preset);
        const std::string count = "<integer>1</integer>";
        return text.replace(text.find(count), count.size(), element);
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"count followed by a key", countAs("")},
        {"count of the wrong kind", countAs("<string>1</string>")},
        {"preset key without its dict", BankXml(1, "<key>Preset 001</key><key>Preset 002</key>" + preset)},
        {"key last in a dict", BankXml(1, preset + "<key>Dangling</key>")},
        {"value without a key", BankXml(1, "<string>stray</string>" + preset)},
        {"name of the wrong kind", BankXml(1, "<key>Preset 001</key><dict><key>Preset Name</key><integer>3</integer>"
                                              "<key>Parameters</key><array/></dict>")},
    };
    for (const auto& c : cases) {
        dir.Write(file.filename().string(), c.text);
        CZVNPlistDocument doc;
        EXPECT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kOpenFailed) << c.what;
        EXPECT_FALSE(doc.StorePreset(alg.AddUser("New", {1, 1, 1}), alg, false)) << c.what;
        EXPECT_EQ(ReadAll(file), c.text) << c.what;
    }
}

// TinyXML writes an XML declaration inside the file back with its value in
// quotes; a value whose bytes are no UTF-8 then swallows the closing quote
// when read, and the saved file would no longer load. Such a save is refused
// and the file keeps its presets.
TEST_F(PresetDocumentTest, SaveThatWouldNotLoadAgainIsRefusedAndTheFileKept)
{
    std::string text = BankXml(1, PresetXml(1, "Mine", {"1", "0.5", "2"}));
    text.insert(text.find("<real>"), "<?xml encoding=\xcc\xcc\xcc ?>");
    dir.Write(file.filename().string(), text);
    CZVNPlistDocument doc;
    ASSERT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kLoaded);
    EXPECT_EQ(doc.LoadPresets(alg), 1);
    EXPECT_FALSE(doc.StorePreset(alg.AddUser("New", {1, 1, 1}), alg, false));
    EXPECT_EQ(ReadAll(file), text);
}

// Values that are no number are never applied; values out of a parameter's
// range are held at its limits.
TEST_F(PresetDocumentTest, PresetValuesThatAreNoNumberOrOutOfRangeAreNotApplied)
{
    dir.Write(file.filename().string(),
              BankXml(3, PresetXml(1, "NaN", {"nan", "0.5", "1"}) + PresetXml(2, "Inf", {"1", "inf", "1"}) +
                             PresetXml(3, "Wide", {"1e30", "-7", "99"})));
    CZVNPlistDocument doc;
    ASSERT_EQ(doc.OpenOrCreate(file.string()), CZVNPlistDocument::kLoaded);
    ASSERT_EQ(doc.LoadPresets(alg), 1);
    EXPECT_EQ(alg.GetPresets().rbegin()->second->GetName(), "Wide");
    ASSERT_TRUE(alg.LoadPreset("Wide"));
    EXPECT_EQ(alg.FindParameter(5)->GetValue(), 10.0);
    EXPECT_EQ(alg.FindParameter(6)->GetValue(), 0.0);
    EXPECT_EQ(alg.FindParameter(7)->GetValue(), 2.0);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    alg.AddUser("Poisoned", {1.0f, nan, 1.0f});
    EXPECT_FALSE(alg.LoadPreset("Poisoned"));
    EXPECT_EQ(alg.FindParameter(5)->GetValue(), 10.0);
}

TEST(PresetDocumentHelpers, KeysAndNumbers)
{
    EXPECT_EQ(CZVNPlistDocument::MakeEffectKey(kg::FourCC("kg09")), "Effect kg09");
    EXPECT_EQ(CZVNPlistDocument::ParsePresetNumber("Preset 007"), 7);
    EXPECT_EQ(CZVNPlistDocument::ParsePresetNumber("Preset 1234"), 1234);
    EXPECT_EQ(CZVNPlistDocument::ParsePresetNumber("Preset -2"), -1);
    EXPECT_EQ(CZVNPlistDocument::ParsePresetNumber("Number of presets"), -1);
    EXPECT_EQ(CZVNPlistDocument::ParsePresetNumber(nullptr), -1);
}

TEST(PresetFileLocation, UsesTheXdgDocumentsFolderAndCreatesTheFolders)
{
    kgtest::TempDir home;
    kgtest::ScopedEnv h("HOME", home.path().string());
    kgtest::ScopedEnv c("XDG_CONFIG_HOME", (home.path() / "cfg").string());
    // Without a user folders file the home folder is the documents folder.
    EXPECT_EQ(GetDocumentsFolder(true), home.path().string());
    home.Write("cfg/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
    std::filesystem::create_directory(home.path() / "Dokumenty");
    const std::string path = GetPresetFilePath(true);
    EXPECT_EQ(path, (home.path() / "Dokumenty/Zelvorn/PlugIn Presets/kolGrenFree.zvnpreset").string());
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "Dokumenty/Zelvorn/PlugIn Presets"));

    // The plug-in side opens (and on first use creates) that file.
    CZVNPlugInInterface plugin(true, true);
    EXPECT_EQ(plugin.GetDocumentOpenResult(), CZVNPlistDocument::kCreated);
    CZVNPlugInInterface second(true, true);
    EXPECT_EQ(second.GetDocumentOpenResult(), CZVNPlistDocument::kLoaded);
    EXPECT_EQ(ReadAll(path), kSkeleton);
}

/** Keeps the messages shown to the user. */
class PresetMessages : public kg::platform::MessageSink {
public:
    PresetMessages() { kg::platform::SetMessageSink(this); }
    ~PresetMessages() override { kg::platform::SetMessageSink(nullptr); }
    kg::platform::MessageAnswer Show(void*, const std::string&, const std::string& text, kg::platform::MessageIcon,
                                     kg::platform::MessageButtons) override
    {
        texts.push_back(text);
        return kg::platform::MessageAnswer::Ok;
    }
    std::vector<std::string> texts;
};

// A preset file that is no regular file of at most 64 MiB (a link to an
// endless device, a huge sparse file, a pipe, a folder) is not read: the
// plug-in side opens without it, names it to the user with the reason, offers
// the factory presets only and never writes over it. A link to a preset file
// reads as the file.
TEST(PresetFileLocation, PresetFileThatIsNoBoundedRegularFileIsNamedAndKept)
{
    kgtest::TempDir home;
    kgtest::ScopedEnv h("HOME", home.path().string());
    kgtest::ScopedEnv c("XDG_CONFIG_HOME", (home.path() / "cfg").string());
    const std::filesystem::path path = GetPresetFilePath(true);
    const std::string bank = BankXml(1, PresetXml(1, "Mine", {"1", "2", "0"}, "            "));
    for (const kgtest::FileShape shape : kgtest::kAllFileShapes) {
        SCOPED_TRACE(kgtest::ShapeName(shape));
        kgtest::MakeFileShape(shape, path, bank);
        const auto before = std::filesystem::symlink_status(path).type();
        PresetMessages messages;
        CZVNPlugInInterface plugin(true, true);
        TestAlgorithm alg;
        if (kgtest::ShapeReads(shape)) {
            EXPECT_EQ(plugin.GetDocumentOpenResult(), CZVNPlistDocument::kLoaded);
            EXPECT_EQ(plugin.GetPresetDocument()->LoadPresets(alg), 1);
            EXPECT_TRUE(messages.texts.empty());
            continue;
        }
        EXPECT_EQ(plugin.GetDocumentOpenResult(), CZVNPlistDocument::kOpenFailed);
        EXPECT_EQ(plugin.GetPresetDocument()->LoadPresets(alg), 0);
        EXPECT_EQ(alg.GetPresets().size(), 2u) << "the factory presets only";
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_NE(messages.texts[0].find("\"" + path.string() + "\" was not read: "), std::string::npos)
            << messages.texts[0];
        EXPECT_NE(messages.texts[0].find(kgtest::ShapeRefusal(shape)), std::string::npos) << messages.texts[0];

        plugin.SavePreset(alg, "New", false);
        EXPECT_EQ(messages.texts.size(), 2u) << "the failed save is told";
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
        if (shape == kgtest::FileShape::LinkToDevZero) {
            EXPECT_EQ(std::filesystem::read_symlink(path), "/dev/zero");
        } else if (shape == kgtest::FileShape::HugeSparse) {
            EXPECT_EQ(std::filesystem::file_size(path), kgtest::kHugeSparseBytes);
        }
    }
}

TEST(PresetValues, ListParametersAreCollectedAsWholeNumbers)
{
    TestAlgorithm alg;
    alg.FindParameter(5)->SetValue(2.25);
    alg.FindParameter(7)->SetValue(1.6);
    const auto values = CZVNPlugInInterface::CollectParameterValues(alg);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values[0], 2.25f);
    EXPECT_FLOAT_EQ(values[2], 2.0f);
}

} // namespace
