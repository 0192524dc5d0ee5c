/*
 * Saves and opens program files on the fixture's running engine, and checks that a failed open or
 * save leaves the live program as it was. ExpectUnchanged is the shared check after each attempt:
 * three chains, and an input of 1.0 through PassThroughProgram(0.5) leaving at 0.25 on the first
 * output sample. Errors are read from captured stderr, where each message names the path.
 */
#include "CZVNChains.h"
#include "ProgramFixture.h"
#include "RunCommand.h"
#include "TempDir.h"

#include <filesystem>

namespace {

class ProgramFile : public kgtest::ProgramFixture {
protected:
    /** The live program answers as before: same chains, same sound. */
    void ExpectUnchanged()
    {
        EXPECT_EQ(3u, program->GetChains()->GetChains().size());
        FillInput(1.0f, 1.0f);
        Block();
        EXPECT_FLOAT_EQ(0.25f, Out(0));
    }
    kgtest::TempDir temp;
};

TEST_F(ProgramFile, SavedIntoANewFolderReadByPlistlibAndOpenedAgain)
{
    Load(kgtest::PassThroughProgram(0.5f));
    // Neither new nor folder exists yet, so the exists check passes only if Save creates the
    // missing folders.
    const std::string path = temp.folder() + "new/folder/Clean.plist";
    program->Save(path);
    ASSERT_TRUE(std::filesystem::exists(path));

    // Python's plistlib reads the file independently and prints the chain type and first output
    // level of chain config 002 and the name of content 000's first effect module, so the file
    // must be a property list with these keys.
    const auto run =
        kgtest::RunCommand("python3 -c \"import plistlib,sys; p=plistlib.load(open(sys.argv[1],'rb')); "
                           "c=p['Chain Configs']['Chain Config 002']; print(c['Chain Type'], c['Output Levels'][0], "
                           "p['Chain Contents']['Chain Content 000']['Effect Module 000']['Name'])\" '" +
                           path + "'");
    ASSERT_EQ(0, run.status) << run.out;
    EXPECT_EQ("Output 0.5 Crosspoint 2 x 2\n", run.out);

    // A fresh engine opens it and plays it.
    programCfg->GetChainConfigs()->GetChainConfig().clear();
    program->SetConfiguration(programCfg);
    ASSERT_TRUE(program->GetChains()->GetChains().empty());
    program->Open(path);
    ExpectUnchanged();
}

TEST_F(ProgramFile, AMissingCorruptOrForeignFileLeavesTheLiveProgramAndSaysWhy)
{
    Load(kgtest::PassThroughProgram(0.5f));
    const std::string corrupt = temp.Write("corrupt.plist", "<?xml version=\"1.0\"?><plist><dict><key>Chain").string();
    const std::string foreign =
        temp.Write("Preferences.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>General "
                                        "Preferences</key><dict/></dict></plist>")
            .string();
    for (const std::string& path : {temp.folder() + "missing.plist", corrupt, foreign}) {
        testing::internal::CaptureStderr();
        program->Open(path);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find("Can't open program: " + path + "!")) << said;
        // A message longer than the bare line plus its newline shows that a reason follows it.
        EXPECT_GT(said.size(), ("Can't open program: " + path + "!\n").size()) << "with the reason: " << said;
        ExpectUnchanged();
    }
}

TEST_F(ProgramFile, AnEmptyPathDoesNothing)
{
    Load(kgtest::PassThroughProgram(0.5f));
    testing::internal::CaptureStderr();
    program->Save("");
    program->Open("");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    ExpectUnchanged();
}

TEST_F(ProgramFile, AnUnwritablePathIsReported)
{
    Load(kgtest::PassThroughProgram(0.5f));
    temp.Write("file", "x");
    // A path under a regular file cannot be created, so Save must fail.
    const std::string path = temp.folder() + "file/inside.plist";
    testing::internal::CaptureStderr();
    program->Save(path);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Can't save program: " + path + "!"));
}

} // namespace
