#include "hostlibs/Dae.h"
#include "hostlibs/DigiExt.h"
#include "hostlibs/Dsi.h"
#include "hostlibs/HostLockService.h"
#include "hostlibs/HostModules.h"
#include "hostlibs/HostScript.h"
#include "platform/FourCC.h"

#include <gtest/gtest.h>

#include <cstring>

using kg::FourCC;
using kg::hostlibs::HostScript;

namespace {

class HostLibs : public ::testing::Test {
protected:
    void SetUp() override { HostScript::Reset(); }
    void TearDown() override { HostScript::Reset(); }
};

TEST_F(HostLibs, GestaltAnswersKnownSelectorsAndLeavesOthersAlone)
{
    intptr_t answer = 0;
    EXPECT_EQ(FicGestalt(FourCC("hsds"), &answer), 0);
    EXPECT_EQ(answer, 1);
    answer = 77;
    EXPECT_NE(FicGestalt(FourCC("fshw"), &answer), 0);
    EXPECT_EQ(answer, 77);
    HostScript::SetGestalt(FourCC("vqta"), 0, 5);
    EXPECT_EQ(FicGestalt(FourCC("vqta"), &answer), 0);
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(HostScript::GestaltCalls(FourCC("fshw")), 1);
}

TEST_F(HostLibs, LockServiceFromGestaltIsRecursiveAndNamed)
{
    intptr_t answer = 0;
    ASSERT_EQ(FicGestalt(FourCC("pisi"), &answer), 0);
    auto* service = reinterpret_cast<HostLockService*>(answer);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->Version(service), 2);
    const intptr_t lock = service->CreateNamed(service, "CProcessGroup<x>");
    service->Enter(service, lock);
    EXPECT_EQ(service->TryEnter(service, lock), 1);
    EXPECT_EQ(HostScript::LockDepth(), 2);
    service->Leave(service, lock);
    service->Leave(service, lock);
    EXPECT_EQ(HostScript::LockDepth(), 0);
    service->Destroy(service, lock);
    EXPECT_EQ(HostScript::LockNames(), std::vector<std::string>{"CProcessGroup<x>"});
    EXPECT_EQ(HostScript::LiveLocks(), 0);
}

TEST_F(HostLibs, MessagingServerRecordsNamesListenersAndTokens)
{
    const int before = HostScript::LiveObjects();
    ASSERT_TRUE(FicIsAlive());
    FicObjectRef server = FicNewServer();
    FicObjectRef object = FicNewObject(server, FicFindStandardType(server, 57));
    FicObjectRef listener = FicNewObject(server, FicFindStandardType(server, 56));
    ASSERT_NE(object, nullptr);
    ASSERT_NE(listener, nullptr);

    int32_t inst = 0, ctl = 0, root = 0;
    ASSERT_EQ(FicSDSReserveName(0, "Amp/Inst1", &inst), 0);
    ASSERT_EQ(FicSDSReserveName(inst, "Gain", &ctl), 0);
    ASSERT_EQ(FicSDSGetNameId(0, "", &root), 0);
    EXPECT_EQ(root, 1);
    EXPECT_EQ(FicSDSFreeName(inst, "Gain"), 0);
    EXPECT_EQ(FicSDSFreeName(inst, nullptr), 0);
    EXPECT_NE(FicSDSFreeName(inst, nullptr), 0); // already freed
    auto names = HostScript::Names();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2].parent, inst);
    EXPECT_TRUE(names[1].freed && names[2].freed);

    EXPECT_EQ(FicSDSSetListenerType(listener, FourCC("CURV")), 0);
    EXPECT_EQ(FicSDSSetListenerProtocol(listener, FourCC("Ctrl")), 0);
    auto calls = HostScript::ListenerCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "Type");
    EXPECT_EQ(calls[1].value, intptr_t(FourCC("Ctrl")));

    FicSDSToken posted(FourCC("SETV"), FourCC("CHIL"), ctl, ctl);
    posted.WriteS32(38, -5);
    HostScript::PostToken(object, posted, 1234);
    FicSDSToken* token = nullptr;
    intptr_t task = 0;
    int32_t extra = 9;
    ASSERT_NE(FicSDSGetTokenAndTaskVal(object, &token, &task, &extra), nullptr);
    EXPECT_EQ(token->Code(), FourCC("SETV"));
    EXPECT_EQ(token->ReadS32(38), -5);
    EXPECT_EQ(task, 1234);
    EXPECT_EQ(HostScript::TokensOut(), 1);
    EXPECT_EQ(FicSDSDoneWithToken(token), 0);
    EXPECT_EQ(FicSDSGetTokenAndTaskVal(object, &token, &task, &extra), nullptr);
    EXPECT_EQ(token, nullptr);

    FicSDSToken out(FourCC("CURV"), FourCC("CAVL"), ctl, ctl);
    EXPECT_EQ(FicSDSDispatchToken(&out), 0);
    ASSERT_EQ(HostScript::DispatchedTokens().size(), 1u);
    EXPECT_EQ(HostScript::DispatchedTokens()[0].Type(), FourCC("CAVL"));

    FicDelete(listener);
    FicDelete(object);
    FicDelete(server);
    FicDelete(server); // a second delete is ignored
    EXPECT_EQ(HostScript::LiveObjects(), before);
}

TEST_F(HostLibs, TokenFieldsOutsideTheRecordAreIgnored)
{
    FicSDSToken t;
    t.WriteU32(62, 0xFFFFFFFF);
    EXPECT_EQ(t.ReadU32(62), 0u);
    EXPECT_EQ(t.ReadU16(62), 0u);
    t.WriteU16(62, 0xABCD);
    EXPECT_EQ(t.ReadU16(62), 0xABCD);
}

TEST_F(HostLibs, HandlesPointAtMasterPointersAndCanBeMadeToFail)
{
    const int before = HostScript::LiveHandles();
    digiext::Handle h = digiext::NewHandle(12);
    ASSERT_NE(h, nullptr);
    char* data = digiext::LockHandle(h);
    EXPECT_EQ(data, *h);
    EXPECT_EQ(digiext::GetHandleSize(h), 12);
    digiext::UnlockHandle(h);
    digiext::DisposeHandle(h);
    digiext::DisposeHandle(h); // not a live block any more: ignored
    EXPECT_EQ(HostScript::LiveHandles(), before);
    HostScript::FailNewHandleAfter(0);
    EXPECT_EQ(digiext::NewHandle(4), nullptr);
}

TEST_F(HostLibs, ResourceFilesComeFromTheStore)
{
    HostScript::AddResource("/x/lib.so.rsr", FourCC("STR "), 128, "Hello", {1, 2, 3});
    uint8_t name[256];
    const char* path = "/x/lib.so";
    name[0] = uint8_t(std::strlen(path));
    std::memcpy(name + 1, path, name[0]);
    digiext::FileSpec spec{};
    ASSERT_EQ(digiext::MakeFileSpec(0, 0, name, &spec), 0);
    const int16_t previous = digiext::CurrentResFile();
    const int16_t ref = digiext::OpenResFile(&spec);
    ASSERT_GT(ref, 0);
    digiext::UseResFile(ref);
    EXPECT_EQ(digiext::CountResources(FourCC("STR ")), 1);
    digiext::Handle r = digiext::GetIndexedResource(FourCC("STR "), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(digiext::GetHandleSize(r), 3);
    int16_t id = 0;
    uint8_t rname[256] = {};
    digiext::GetResourceInfo(r, &id, nullptr, rname);
    EXPECT_EQ(id, 128);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rname + 1), rname[0]), "Hello");
    digiext::ReleaseResource(r);
    digiext::CloseResFile(ref);
    digiext::CloseResFile(ref);
    EXPECT_EQ(HostScript::ResFileCloses(), 1);
    EXPECT_EQ(digiext::CurrentResFile(), previous);
    HostScript::SetResFileOpenFails(true);
    EXPECT_EQ(digiext::OpenResFile(&spec), -1);
}

int32_t SwapReverse(void*, uint32_t, int32_t, void* data)
{
    auto* b = static_cast<uint8_t*>(data);
    std::swap(b[0], b[1]);
    return 1;
}

TEST_F(HostLibs, RegisteringAResourceFileSwapsEachResource)
{
    HostScript::AddResource("/x/a.rsr", FourCC("thng"), 1, "", {1, 2});
    EXPECT_EQ(digiext::RegisterResourceFile("/x/a.rsr", SwapReverse), 0);
    HostScript::AddResource("/x/b", FourCC("thng"), 1, "", {});
    EXPECT_EQ(digiext::ReleaseResourceFile("/x/a.rsr"), 0);
    EXPECT_NE(digiext::ReleaseResourceFile("/x/a.rsr"), 0);
}

TEST_F(HostLibs, PascalConversionsAndNumbers)
{
    char text[300] = "abc";
    digiext::CToPascal(text);
    EXPECT_EQ(text[0], 3);
    EXPECT_EQ(std::memcmp(text + 1, "abc", 3), 0);
    digiext::PascalToC(reinterpret_cast<uint8_t*>(text));
    EXPECT_STREQ(text, "abc");
    std::memset(text, 'x', 299);
    text[299] = 0;
    digiext::CToPascal(text); // longer than a Pascal string holds: cut to 255
    EXPECT_EQ(uint8_t(text[0]), 255);
    uint8_t number[16];
    digiext::NumberToString(-2147483647 - 1, number);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(number + 1), number[0]), "-2147483648");
}

TEST_F(HostLibs, ManualTicksAreSteppedByTests)
{
    HostScript::SetManualTicks(100);
    EXPECT_EQ(digiext::TickCount(), 100u);
    HostScript::AdvanceTicks(3);
    EXPECT_EQ(digiext::TickCount(), 103u);
    const uint64_t a = digiext::TickCount64();
    EXPECT_GT(digiext::TickCount64(), a);
}

TEST_F(HostLibs, ModulesAreFoundOnlyWhenPresent)
{
    EXPECT_NE(GetHostModuleHandle("dae.dll"), nullptr);
    EXPECT_EQ(GetHostProcAddress(GetHostModuleHandle("DAE.DLL"), "SetPlugInOpenAndCloseProcs"), nullptr);
    EXPECT_EQ(LoadHostLibrary("DSI.dll"), nullptr);
    static int marker;
    HostScript::AddModule("DSI.dll", false);
    HostScript::AddModuleEntry("DSI.dll", "_DsiIsTDM2@8", &marker);
    EXPECT_EQ(GetHostModuleHandle("DSI.dll"), nullptr);
    HostModule* dsi = LoadHostLibrary("DSI.DLL");
    ASSERT_NE(dsi, nullptr);
    EXPECT_EQ(GetHostProcAddress(dsi, "_DsiIsTDM2@8"), &marker);
    EXPECT_EQ(HostScript::ModuleLoads("dsi.dll"), 1);
    FreeHostLibrary(dsi);
    EXPECT_EQ(HostScript::ModuleLoads("dsi.dll"), 0);
    HostScript::RemoveModule("DSI.dll");
    EXPECT_EQ(GetHostProcAddress(dsi, "_DsiIsTDM2@8"), nullptr);
}

TEST_F(HostLibs, DriverReportsNoCardsByDefault)
{
    EXPECT_EQ(InitSADriver(), 0);
    EXPECT_EQ(GetCardList(0), nullptr);
    EXPECT_EQ(GetDSPList(0), nullptr);
    EXPECT_EQ(GetClientList(0), nullptr);
}

TEST_F(HostLibs, DirectMidiRegistrationWritesAClientReference)
{
    int32_t record[53] = {};
    HostScript::SetDirectMidiHighestNode(1);
    EXPECT_NE(FicRegisterDirectMIDIClient(2, nullptr, reinterpret_cast<intptr_t>(record), 0), 0);
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(FicRegisterDirectMIDIClient(1, nullptr, reinterpret_cast<intptr_t>(record), 0), 0);
    EXPECT_NE(record[0], 0);
}

TEST_F(HostLibs, DirectMidiRegistrationCanLeaveNoClient)
{
    int32_t record[53] = {};
    HostScript::SetDirectMidiLeavesNoClient(true);
    EXPECT_EQ(FicRegisterDirectMIDIClient(1, nullptr, reinterpret_cast<intptr_t>(record), 0), 0);
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(HostScript::DirectMidiNodesTried(), std::vector<int32_t>{1});
    // A reset writes clients again and forgets the nodes tried.
    HostScript::Reset();
    EXPECT_EQ(FicRegisterDirectMIDIClient(1, nullptr, reinterpret_cast<intptr_t>(record), 0), 0);
    EXPECT_NE(record[0], 0);
    EXPECT_EQ(HostScript::DirectMidiNodesTried(), std::vector<int32_t>{1});
}

} // namespace
