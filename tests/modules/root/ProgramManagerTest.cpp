// The program bank: numbering, files, and what a failed load does.
#include "CZVNApplicationConnection.h"
#include "CZVNBankInfoCfg.h"
#include "CZVNDataEvent.h"
#include "CZVNDictionary.h"
#include "CZVNHeadlessConnection.h"
#include "CZVNHostController.h"
#include "CZVNProgramBankCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNProgramManager.h"
#include "IZVNProgramManager.h"
#include "RootFakes.h"
#include "ZVNDefaultProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace kgtest;

namespace {

// Key address under which every manager in these tests is created and receives bank events.
constexpr const char* kBankAddress = "<dict><key>Program Bank</key></dict>";

class ProgramBank : public ::testing::Test {
protected:
    ProgramBank()
    {
        engine.AttachPeer(&gui);
        gui.Start("", false);
        gui.AttachPeer(&engine);
    }
    // Configure reads the bank at `bankPath` into the given configuration. When no bank is passed,
    // a fresh empty one is used. `ownFolders` lists the folders the engine writes to.
    std::shared_ptr<CZVNProgramManager> Manager(const std::string& bankPath,
                                                std::shared_ptr<CZVNProgramBankCfg> bank = nullptr,
                                                std::vector<std::string> ownFolders = {})
    {
        auto manager = std::make_shared<CZVNProgramManager>(engine.GetController(), kBankAddress);
        manager->SetBankPath(bankPath);
        manager->SetOwnFolders(std::move(ownFolders));
        EXPECT_EQ(manager->Configure(bank ? bank : std::make_shared<CZVNProgramBankCfg>()), 0);
        return manager;
    }
    // Sends the path as a program-manager data event from the GUI connection. The controller
    // routes it to the manager at kBankAddress.
    void SendBankEvent(const char* id, const std::string& path)
    {
        auto event = std::make_shared<CZVNDataEvent<std::string>>(zvnevent::kGuiConnection, "Main Wnd", kBankAddress,
                                                                  zvnevent::kProgramManagerEvent, id, 0);
        event->SetValue(path);
        gui.GetController()->SendMessage(event);
    }
    // Matches part of a report, not the whole text.
    bool Reported(const std::string& part) const
    {
        for (const auto& text : errors)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }

    TempDir dir;
    std::vector<std::string> errors;
    CZVNApplicationConnection engine;
    CZVNHeadlessConnection gui{[this](const std::string&, const std::string& text) { errors.push_back(text); },
                               kZVNDefaultEffectName};
};

std::string ProgramText()
{
    std::string text;
    BuildDefaultProgram()->GetDictionary()->SerializeToString(text);
    return text;
}

TEST_F(ProgramBank, NewProgramTakesTheLargestNumberPlusOne)
{
    struct Case {
        std::vector<int32_t> existing;
        int32_t expected;
    };
    // The new number is the largest existing one plus one; gaps are not filled. For example, {2,
    // 7} gives 8, and an empty bank gives 0.
    for (const Case& c : {Case{{}, 0}, Case{{7}, 8}, Case{{2, 7}, 8}, Case{{0, 1, 2}, 3}}) {
        auto bank = std::make_shared<CZVNProgramBankCfg>();
        for (int32_t n : c.existing)
            bank->GetPrograms()[n] = std::make_shared<CZVNProgramCfg>();
        auto manager = Manager("", bank);
        ASSERT_EQ(manager->OnCreateConfiguration(ProgramText()), 0);
        // The map is ordered, so rbegin gives the largest number, which is the new program's.
        EXPECT_EQ(bank->GetPrograms().rbegin()->first, c.expected);
        EXPECT_EQ(bank->GetPrograms().size(), c.existing.size() + 1);
    }
    // Text that is no program adds nothing.
    auto bank = std::make_shared<CZVNProgramBankCfg>();
    // Text that is not a program returns 1 and leaves the bank empty.
    EXPECT_EQ(Manager("", bank)->OnCreateConfiguration("<dict><key>"), 1);
    EXPECT_TRUE(bank->GetPrograms().empty());
}

TEST_F(ProgramBank, SavesOnShutdownAndLoadsAtStart)
{
    const std::string path = dir.folder() + "bank.plist";
    {
        auto bank = std::make_shared<CZVNProgramBankCfg>();
        auto manager = Manager(path, bank);
        bank->GetBankInfo()->SetBankName("Live set");
        bank->GetPrograms()[3] = BuildDefaultProgram();
    }
    ASSERT_TRUE(fs::exists(path));
    auto bank = std::make_shared<CZVNProgramBankCfg>();
    auto manager = Manager(path, bank);
    EXPECT_EQ(bank->GetBankInfo()->GetBankName(), "Live set");
    EXPECT_EQ(bank->GetPrograms().count(3), 1u);
    EXPECT_TRUE(errors.empty());

    std::shared_ptr<IZVNUnknown> asked;
    // queryInterface returns the manager itself, seen as IZVNUnknown.
    EXPECT_EQ(manager->queryInterface(IID_IZVNProgramManager, asked), 0);
    EXPECT_EQ(asked.get(), static_cast<IZVNUnknown*>(manager.get()));
}

TEST_F(ProgramBank, MissingBankIsNoErrorAndEmptyPathWritesNothing)
{
    const std::string path = dir.folder() + "missing.plist";
    auto bank = std::make_shared<CZVNProgramBankCfg>();
    bank->GetBankInfo()->SetBankName("stale");
    // A missing file clears the stale name and reports nothing. Destroying the manager then writes
    // missing.plist.
    Manager(path, bank).reset();
    EXPECT_EQ(bank->GetBankInfo()->GetBankName(), "");
    EXPECT_TRUE(errors.empty());

    Manager("").reset();
    // An empty bank path writes nothing, so the folder still holds only missing.plist.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1); // missing.plist
}

TEST_F(ProgramBank, UnreadableBankAtStartIsKeptAsideOnlyWhenTheEngineWroteIt)
{
    // What the writer puts first, then a property list cut short.
    const std::string damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE plist PUBLIC "
                                "\"-//Apple Computer//DTD PLIST 1.0//EN\" \"\">\n<plist version=\"1.0\"><dict><key>";
    struct Case {
        const char* what;
        std::string content;
        bool ownFolder;
        bool keptAside;
    };
    // A file is kept aside only when it is both in an own folder and begins the way the writer
    // begins. A file in another folder, or with text the writer never produces, is left alone.
    for (const Case& c : {Case{"the engine's own, damaged", damaged, true, true},
                          Case{"a text in the engine's folder", "not a property list", true, false},
                          Case{"a damaged list in a folder of the user's", damaged, false, false}}) {
        SCOPED_TRACE(c.what);
        errors.clear();
        TempDir folder;
        const std::string path = folder.folder() + "bank.plist";
        std::ofstream(path) << c.content;
        // When the case is not an own folder, the fixture's `dir` is listed, and it does not hold
        // the file.
        auto manager = Manager(path, nullptr, c.ownFolder ? std::vector<std::string>{folder.folder()}
                                                          : std::vector<std::string>{dir.folder()});
        // Read before the manager is destroyed; the contents are checked afterwards.
        const std::string aside = manager->GetKeptAsidePath();
        EXPECT_TRUE(Reported("could not be read"));
        manager.reset();
        if (c.keptAside) {
            ASSERT_FALSE(aside.empty());
            std::ifstream kept(aside);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.content);
        } else {
            EXPECT_TRUE(aside.empty());
            EXPECT_TRUE(Reported("left as it is"));
            std::ifstream left(path);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(left), {}), c.content);
            // The original file is untouched, and no copy or new file appears next to it, even
            // after shutdown.
            EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
        }
    }
}

TEST_F(ProgramBank, FailedLoadThroughTheEventIsReportedAndChangesNothing)
{
    auto bank = std::make_shared<CZVNProgramBankCfg>();
    bank->GetPrograms()[0] = BuildDefaultProgram();
    auto manager = Manager("", bank);
    const std::string bad = dir.folder() + "bad.plist";
    // A bank file cut short after its first key.
    std::ofstream(bad) << "<plist><dict><key>Bank Info</key>";
    SendBankEvent(zvnevent::kProgramBankLoad, bad);
    EXPECT_TRUE(Reported("could not be loaded"));
    // The failed load leaves the existing single program in place.
    EXPECT_EQ(bank->GetPrograms().size(), 1u);

    errors.clear();
    const std::string good = dir.folder() + "saved.plist";
    SendBankEvent(zvnevent::kProgramBankSave, good);
    EXPECT_TRUE(fs::exists(good));
    // A folder that does not exist makes the save fail with a report.
    SendBankEvent(zvnevent::kProgramBankSave, dir.folder() + "no/such/folder/bank.plist");
    EXPECT_TRUE(Reported("could not be written"));

    errors.clear();
    // Loading the good file restores one program with no report.
    bank->GetPrograms().clear();
    SendBankEvent(zvnevent::kProgramBankLoad, good);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(bank->GetPrograms().size(), 1u);
}

} // namespace
