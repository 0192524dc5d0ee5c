// The DSP engine objects against the simulated card layer: the factory,
// the command words per chip, the host port's register traffic, shell
// loading, the critical region and the time-outs, in direct and DSI mode.
#include "C321ChipDSP.h"
#include "CDAEError.h"
#include "CDSP.h"
#include "COnyxChipDSP.h"
#include "CPrestoChipDSP.h"
#include "CProcessDSP.h"
#include "DsiAccess.h"
#include "DsiBindings.h"
#include "DspErrors.h"
#include "DspLibraryFunctions.h"
#include "ObjectTracker.h"
#include "hostlibs/HostScript.h"
#include "hostlibs/SimCards.h"
#include "platform/FourCC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

using kg::hostlibs::HostScript;
using kg::hostlibs::SimCards;
using kg::hostlibs::SimTraffic;

namespace {

// Each test starts from a reset host script with manual ticks, no DSI binding or cached gestalt
// answer, and the simulated cards enabled. TearDown clears the binding and cards again, so every
// test begins in direct mode.
class DspCards : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostScript::Reset();
        HostScript::SetManualTicks(1000);
        ResetDsiBinding();
        ResetGestaltPisi();
        SimCards::Enable(true);
    }
    void TearDown() override
    {
        ResetDsiBinding();
        SimCards::Enable(false);
        HostScript::Reset();
    }

    // Adds a new card of the given type, then index + 1 DSPs on it with the given core value, and
    // returns the last DSP. So index picks the DSP's position on its card.
    DsiRef Dsp(int32_t cardType, uint32_t core = 0, int index = 0)
    {
        const DsiRef card = SimCards::AddCard(cardType);
        DsiRef dsp = 0;
        for (int i = 0; i <= index; ++i)
            dsp = SimCards::AddDsp(card, core);
        return dsp;
    }

    template <class T>
    std::unique_ptr<T> Attached(DsiRef dsp)
    {
        auto engine = std::make_unique<T>();
        engine->AttachDSP(dsp);
        return engine;
    }

    // ASSERT_ in a void helper only returns from the helper, so a failed bind is reported but the
    // calling test keeps running.
    static void UseDsiMode()
    {
        SimCards::InstallDsiModule();
        ASSERT_EQ(BindDsi(), 0);
        ASSERT_TRUE(IsDsiBound());
    }

    // Writes of the byte port or chip registers, as (register, value).
    static std::vector<std::pair<int32_t, int64_t>> Writes()
    {
        // Only the first value of each write is kept, in traffic order.
        std::vector<std::pair<int32_t, int64_t>> out;
        for (const SimTraffic& t : SimCards::Traffic())
            if (t.what == "write")
                out.emplace_back(t.reg, t.values.at(0));
        return out;
    }
};

using WriteList = std::vector<std::pair<int32_t, int64_t>>;

TEST_F(DspCards, FactoryChoosesTheClassByCardType)
{
    struct Case {
        int32_t cardType;
        uint32_t core;
        int index;
        const char* made;
    } cases[] = {
        {18, 0x200, 0, "process"}, {21, 0, 0, "onyx"},  {26, 0, 0, "presto"}, {28, 0, 2, "presto"},
        {28, 0x200, 3, "321"},     {28, 0, 3, nullptr}, {31, 0, 3, "presto"}, {31, 0, 4, nullptr},
        {20, 0x200, 0, "321"},     {10, 0, 0, nullptr},
    };
    // The class can depend on more than the card type. Type 28 gives CPrestoChipDSP at index 2,
    // and at index 3 gives C321ChipDSP with core 0x200 but nothing with core 0. Type 10 and type
    // 31 at index 4 make the factory throw std::runtime_error.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cardType) + " index " + std::to_string(c.index));
        const DsiRef dsp = Dsp(c.cardType, c.core, c.index);
        if (!c.made) {
            try {
                // The delete runs only if the factory returns, so an unexpected success does not
                // leak the engine.
                delete GetNewCProcessDSP(dsp);
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "unrecognized card type in GetNewCProcessDSP()");
            }
            continue;
        }
        std::unique_ptr<CDSP> engine(GetNewCProcessDSP(dsp));
        const std::string made = c.made;
        const CDSP& built = *engine;
        if (made == "process")
            EXPECT_EQ(typeid(built), typeid(CProcessDSP));
        else if (made == "onyx")
            EXPECT_EQ(typeid(built), typeid(COnyxChipDSP));
        else if (made == "presto")
            EXPECT_EQ(typeid(built), typeid(CPrestoChipDSP));
        else
            EXPECT_EQ(typeid(built), typeid(C321ChipDSP));
    }
}

TEST_F(DspCards, HostCommandWordsPerChipInDirectAndDsiMode)
{
    // Host command 2 on each chip: the value on the port, then the value the driver gets.
    auto direct = [&](auto engine, DsiRef dsp) {
        engine->AttachDSP(dsp);
        engine->DoHostCommand(2);
        return SimCards::Commands(dsp).at(0);
    };
    // In direct mode each class puts its own word on the port for command 2. After DSI is bound,
    // the same command reaches the driver as a different value per class.
    EXPECT_EQ(direct(std::make_unique<CProcessDSP>(), Dsp(18)), 18 + 2 + 128);
    EXPECT_EQ(direct(std::make_unique<C321ChipDSP>(), Dsp(20, 0x200)), 188);
    EXPECT_EQ(direct(std::make_unique<COnyxChipDSP>(), Dsp(21)), 121);
    EXPECT_EQ(direct(std::make_unique<CPrestoChipDSP>(), Dsp(26)), 153);

    const DsiRef p = Dsp(18), c = Dsp(20, 0x200), o = Dsp(21), s = Dsp(26);
    UseDsiMode();
    EXPECT_EQ(direct(std::make_unique<CProcessDSP>(), p), 20);
    EXPECT_EQ(direct(std::make_unique<C321ChipDSP>(), c), 60);
    EXPECT_EQ(direct(std::make_unique<COnyxChipDSP>(), o), 120);
    EXPECT_EQ(direct(std::make_unique<CPrestoChipDSP>(), s), 152);
}

TEST_F(DspCards, ShellCommandWordsCarryTheChipsAddressBase)
{
    struct Case {
        std::unique_ptr<CProcessDSP> engine;
        DsiRef dsp;
        int32_t last;
    };
    Case cases[] = {{std::make_unique<CProcessDSP>(), Dsp(18), 0xFFC4},
                    {std::make_unique<C321ChipDSP>(), Dsp(20, 0x200), 0x801804},
                    {std::make_unique<COnyxChipDSP>(), Dsp(21), 0x8001C4}};
    // The words sent are 1, 1, 2, 3, and then a last word carrying the chip's address base, which
    // differs per class.
    for (Case& c : cases) {
        c.engine->AttachDSP(c.dsp);
        c.engine->ShellCommand1(1, 2, 3, 4);
        EXPECT_EQ(SimCards::ReceivedWords(c.dsp), (std::vector<int32_t>{1, 1, 2, 3, c.last}));
    }
    // -1 travels as its low 24 bits.
    const DsiRef dsp = Dsp(18);
    auto engine = Attached<CProcessDSP>(dsp);
    // Time of day is read from two replies: the first reply's low bits go above the second reply's
    // 24 bits, so 0x12 and 0xABCDEF combine to 0x12ABCDEF.
    SimCards::QueueReply(dsp, 0x000012);
    SimCards::QueueReply(dsp, 0xABCDEF);
    int32_t tod = 0;
    engine->GetCurrentTimeOfDay(&tod);
    EXPECT_EQ(uint32_t(tod), 0x12ABCDEFu);
    EXPECT_EQ(SimCards::ReceivedWords(dsp), (std::vector<int32_t>{16, 0xFFFFFF, 0xFFFFFF}));
}

TEST_F(DspCards, Received24BitWordsAreSignExtendedAndFailedReadsAreTold)
{
    const DsiRef a = Dsp(20, 0x200), b = Dsp(21);
    auto chip321 = Attached<C321ChipDSP>(a);
    auto onyx = Attached<COnyxChipDSP>(b);
    for (DsiRef d : {a, b}) {
        // 0x800001 has bit 23 set, so sign extension gives -8388607, and 0xFFFFFF gives -1.
        SimCards::QueueReply(d, 0x800001);
        SimCards::QueueReply(d, 0xFFFFFF);
    }
    EXPECT_EQ(chip321->GetLo24ofS32(), -8388607);
    EXPECT_EQ(onyx->GetLo24ofS32(), -8388607);
    int32_t word = 0;
    // The checked form writes the word through the pointer and returns the status separately, so a
    // real -1 comes with status 0.
    EXPECT_EQ(onyx->GetLo24ofS32Checked(&word), 0);
    EXPECT_EQ(word, -1);
    // Nothing to read: the same -1, but the status says it was not received.
    EXPECT_EQ(onyx->GetLo24ofS32Checked(&word), DspError::kPortTimedOut);
    EXPECT_EQ(word, -1);
}

TEST_F(DspCards, ShellLoadsStartsPausesAndReleasesWithItsPortTraffic)
{
    const DsiRef dsp = Dsp(18);
    const DsiRef standard = GetShellList(0);
    auto engine = Attached<CProcessDSP>(dsp);
    const DsiRef shell = engine->GetShell();
    // Before any load, the engine's shell record holds the expected id, zero client fields and the
    // standard-shell flag.
    const uint8_t* s = DsiRecord(shell);
    uint32_t id = 0, client = 1, clientVal = 1;
    std::memcpy(&id, s + dsirec::kShellId, 4);
    std::memcpy(&client, s + dsirec::kShellClient, 4);
    std::memcpy(&clientVal, s + dsirec::kShellClientVal, 4);
    EXPECT_EQ(id, kg::FourCC("Digi"));
    EXPECT_EQ(client, 0u);
    EXPECT_EQ(clientVal, 0u);
    EXPECT_EQ(s[dsirec::kShellStandard], 1);

    // No code anywhere: -7061 before any driver call.
    SimCards::ClearTraffic();
    try {
        engine->LoadShell(nullptr, 7);
        ADD_FAILURE() << "no error";
    } catch (const CDAEError& e) {
        EXPECT_EQ(e.ErrorCode(), DspError::kNoDspCode);
    }
    EXPECT_TRUE(SimCards::CallNames().empty());

    // Once code exists, a load makes exactly one driver call with the shell and the engine's
    // client value. It stores that value on the DSP so FromClientValue finds the engine again, and
    // it leaves no extra blocks allocated.
    SimCards::AddCodeResource(kDsiModuleDspCode, 7, {1, 2, 3});
    const int blocks = SimCards::LiveBlocks();
    SimCards::ClearTraffic();
    engine->LoadShell(nullptr, 7);
    ASSERT_EQ(SimCards::CallNames(), (std::vector<std::string>{"DsiLoadShell"}));
    EXPECT_EQ(SimCards::Traffic().at(0).values, (std::vector<int64_t>{shell, engine->ClientValue()}));
    uint32_t owner = 0;
    GetDSPClientVal(dsp, &owner);
    EXPECT_EQ(CDSP::FromClientValue(owner), engine.get());
    EXPECT_EQ(SimCards::LiveBlocks(), blocks);

    SimCards::ClearTraffic();
    // StartShell is a single port-register write, and PauseShell goes through SPauseShell and
    // returns 0.
    engine->StartShell();
    EXPECT_EQ(Writes(), (WriteList{{7, 18 + 1 + 128}}));
    SimCards::ClearTraffic();
    EXPECT_EQ(engine->PauseShell(), 0);
    EXPECT_EQ(SimCards::CallNames(), (std::vector<std::string>{"SPauseShell"}));

    SimCards::ClearTraffic();
    // Release writes 0 to register 3 and loads the standard shell with client 0, which clears the
    // DSP's client value.
    engine->Release();
    EXPECT_EQ(Writes(), (WriteList{{3, 0}}));
    EXPECT_EQ(SimCards::Traffic().back().values, (std::vector<int64_t>{standard, 0}));
    GetDSPClientVal(dsp, &owner);
    EXPECT_EQ(owner, 0u);

    // A DSP that carries another shell is reset and given the standard one first.
    SimCards::ClearTraffic();
    engine->LoadShell(nullptr, 7);
    engine->Release();
    SimCards::ClearTraffic();
    // Marking the DSP as holding another shell makes the next load reset it first and load the
    // standard shell before the requested one, hence two DsiLoadShell calls.
    DsiRecord(dsp)[dsirec::kDspShell] = 0x7F;
    engine->LoadShell(nullptr, 7);
    EXPECT_EQ(SimCards::CallNames(), (std::vector<std::string>{"ResetDSP", "DsiLoadShell", "DsiLoadShell"}));
}

TEST_F(DspCards, ResourceFileCodeIsConvertedAndFreedAfterLoading)
{
    SimCards::AddCodeResource(kg::FourCC("PEN "), 1, {0});
    SimCards::AddCodeResource(kg::FourCC("SACD"), 3, {0x01, 0x02, 0x03, 0xFF, 0xFF, 0x7F, 0xAA});
    const DsiRef dsp = Dsp(18);
    auto engine = Attached<CProcessDSP>(dsp);
    // The PEN resource puts CDSP into pen mode, where host code lookup gives nothing. The shell-3
    // code is converted for loading, and its blocks are freed afterwards.
    ASSERT_TRUE(CDSP::IsPenMode());
    EXPECT_EQ(CDSP::LookUpHostCode(266), nullptr);
    const int blocks = SimCards::LiveBlocks();
    engine->LoadShell(nullptr, 3);
    EXPECT_EQ(SimCards::LiveBlocks(), blocks);

    // A TDM2 card's DSP refuses the module's own code.
    SimCards::AddCodeResource(kDsiModuleDspCode, 3, {1, 2, 3});
    auto tdm2 = Attached<CPrestoChipDSP>(Dsp(26));
    const int withTdm2 = SimCards::LiveBlocks();
    // The refusal throws kCodeOnTDM2 and still frees everything allocated for the attempt.
    try {
        tdm2->LoadShell(nullptr, 3);
        ADD_FAILURE() << "no error";
    } catch (const CDAEError& e) {
        EXPECT_EQ(e.ErrorCode(), DspError::kCodeOnTDM2);
    }
    EXPECT_EQ(SimCards::LiveBlocks(), withTdm2);
}

TEST_F(DspCards, HostCodeLookupServesSelectors256To273)
{
    // Only selectors 256 to 273 map to functions.
    EXPECT_EQ(CDSP::LookUpHostCode(255), nullptr);
    EXPECT_EQ(CDSP::LookUpHostCode(274), nullptr);
    const DsiRef dsp = Dsp(18);
    SimCards::AddCodeResource(kDsiModuleDspCode, 0, {1, 2, 3});
    auto engine = Attached<CProcessDSP>(dsp);
    CDSP::HostCodeFunction init = CDSP::LookUpHostCode(266);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init(dsp, 0, 0, 0), -1); // no client yet
    engine->LoadShell(nullptr, 0);
    SimCards::ClearTraffic();
    // After LoadShell gives the DSP an owner, selector 266 succeeds and writes one port register.
    EXPECT_EQ(init(dsp, 0, 0, 0), 0);
    EXPECT_EQ(Writes(), (WriteList{{7, 18 + 0 + 128}}));
    int32_t word = 0;
    // Selector 256 writes its result through the pointer passed as its third argument: 0x10 comes
    // back XORed with 0x5A5A.
    EXPECT_EQ(CDSP::LookUpHostCode(256)(dsp, 0x10, reinterpret_cast<intptr_t>(&word), 0), 0);
    EXPECT_EQ(word, 0x10 ^ 0x5A5A);
}

TEST_F(DspCards, DirectPortWritesLeaveTheInfoRecordAlone)
{
    const DsiRef dsp = Dsp(20, 0x200);
    SimCards::SetInfoWord(dsp, 32, 0x11111111);
    SimCards::SetInfoWord(dsp, 44, 0x22222222);
    auto engine = Attached<C321ChipDSP>(dsp);
    uint8_t before[80];
    // The 80 bytes at GetHostPort are saved so that a command, a word send and a release can be
    // shown to leave them, including info words 32 and 44, exactly as the simulator set them.
    std::memcpy(before, engine->GetHostPort(), 80);
    engine->DoHostCommand(3);
    engine->SendLo24of32(0x123456);
    engine->Release();
    EXPECT_EQ(std::memcmp(before, engine->GetHostPort(), 80), 0);
    EXPECT_EQ(engine->GetInfoWord32(), 0x11111111u);
    EXPECT_EQ(engine->GetInfoWord44(), 0x22222222u);
    EXPECT_EQ(SimCards::ReceivedWords(dsp), (std::vector<int32_t>{0x123456}));
}

TEST_F(DspCards, PortTimeOutsGoAheadButAreReported)
{
    const DsiRef a = Dsp(20, 0x200), b = Dsp(21);
    auto chip321 = Attached<C321ChipDSP>(a);
    auto onyx = Attached<COnyxChipDSP>(b);
    // A busy DSP never takes a command, so only the port writes are logged and the command list
    // stays empty.
    SimCards::SetBusy(a, true);
    SimCards::SetBusy(b, true);
    SimCards::ClearTraffic();
    // The first command is written but never taken; the next one's wait runs
    // out and it is written all the same.
    EXPECT_EQ(chip321->DoHostCommand(2), 0);
    EXPECT_EQ(chip321->DoHostCommand(3), DspError::kPortTimedOut);
    EXPECT_EQ(Writes(), (WriteList{{7, 188}, {7, 189}}));
    EXPECT_TRUE(SimCards::Commands(a).empty());
    SimCards::ClearTraffic();
    // The Onyx chip already reports the time-out on its first command. ShellCommand12 returns -1
    // when no reply comes and keeps the time-out as its last status.
    EXPECT_EQ(onyx->DoHostCommand(2), DspError::kPortTimedOut);
    EXPECT_EQ(onyx->WaitForStatus(1), DspError::kPortTimedOut);
    EXPECT_EQ(onyx->ShellCommand12(), -1); // no reply came
    EXPECT_EQ(onyx->LastShellStatus(), DspError::kPortTimedOut);
    // Mask 64 has no driver bit.
    const DsiRef c = Dsp(21);
    UseDsiMode();
    auto dsiOnyx = Attached<COnyxChipDSP>(c);
    SimCards::ClearTraffic();
    // Through the driver, WaitForStatus answers -1 for this mask without calling the driver.
    EXPECT_EQ(dsiOnyx->WaitForStatus(64), -1);
    EXPECT_TRUE(SimCards::CallNames().empty());
}

TEST_F(DspCards, BlockSendsNeverDropWordsOnABusyPort)
{
    const DsiRef dsp = Dsp(21);
    auto onyx = Attached<COnyxChipDSP>(dsp);
    const int32_t words[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Ten words must arrive in order. SetBusyReads then makes the first status read busy, and all
    // three following words must still arrive.
    EXPECT_EQ(onyx->SendLo24of32Block(words, 10), 0);
    EXPECT_EQ(SimCards::ReceivedWords(dsp), std::vector<int32_t>(words, words + 10));
    // The transmitter is not ready when the first word is tried: it waits
    // for the port rather than being lost.
    SimCards::SetBusyReads(dsp, 1);
    const int32_t three[] = {21, 22, 23};
    EXPECT_EQ(onyx->SendLo24of32Block(three, 3), 0);
    const auto received = SimCards::ReceivedWords(dsp);
    EXPECT_EQ(std::vector<int32_t>(received.end() - 3, received.end()), (std::vector<int32_t>{21, 22, 23}));
    // A one-word block goes through the same path and must arrive as well.
    const int32_t one = 42;
    EXPECT_EQ(onyx->SendLo24of32Block(&one, 1), 0);
    EXPECT_EQ(SimCards::ReceivedWords(dsp).back(), 42);
}

TEST_F(DspCards, CriticalRegionPerLockServiceVersion)
{
    // Version 0 gives no region handle and no lock, version 1 adds a handle, and version 2 also
    // registers a named lock. BeginAccess is true only for the outermost entry, and an extra
    // EndAccess at depth 0 changes nothing.
    for (int version : {0, 1, 2}) {
        SCOPED_TRACE(version);
        HostScript::SetLockServiceVersion(version);
        const size_t names = HostScript::LockNames().size();
        auto engine = Attached<CProcessDSP>(Dsp(18));
        EXPECT_EQ(engine->RegionHandle() != 0, version >= 1);
        EXPECT_EQ(HostScript::LockNames().size(), names + (version >= 2 ? 1 : 0));
        if (version >= 2) {
            EXPECT_EQ(HostScript::LockNames().back(), "CProcessDSP <unknown> cr");
        }
        EXPECT_TRUE(engine->BeginAccess());
        EXPECT_FALSE(engine->BeginAccess());
        // Each nested BeginAccess takes the lock again, so the host sees depth 2 whenever locks
        // exist.
        EXPECT_EQ(HostScript::LockDepth(), version >= 1 ? 2 : 0);
        engine->EndAccess();
        EXPECT_TRUE(engine->InAccess()); // the outer access still runs
        engine->EndAccess();
        engine->EndAccess(); // unmatched: nothing to leave
        EXPECT_FALSE(engine->InAccess());
        EXPECT_EQ(engine->AccessNesting(), 0);
        EXPECT_EQ(HostScript::LockDepth(), 0);
    }
}

TEST_F(DspCards, StateDataNeedsBothStates)
{
    const DsiRef dsp = Dsp(18);
    auto engine = Attached<CProcessDSP>(dsp);
    digiext::Handle x = digiext::NewHandle(8), y = digiext::NewHandle(4), small = digiext::NewHandle(4);
    // Each handle must be non-null and hold its word count: x needs 8 bytes for 2 words, and small
    // with 4 bytes fails for a count of 2. Any failure gives kBadState before a word is sent.
    EXPECT_EQ(engine->SetStateData(nullptr, 2, y, 1, 0, 0, 0, 0, 0), DspError::kBadState);
    EXPECT_EQ(engine->SetStateData(small, 2, y, 1, 0, 0, 0, 0, 0), DspError::kBadState);
    EXPECT_EQ(engine->SetStateData(x, 2, nullptr, 1, 0, 0, 0, 0, 0), DspError::kBadState);
    EXPECT_EQ(engine->SetStateData(x, 2, small, 2, 0, 0, 0, 0, 0), DspError::kBadState);
    EXPECT_TRUE(SimCards::ReceivedWords(dsp).empty());
    int32_t* xs = reinterpret_cast<int32_t*>(*x);
    xs[0] = 0x10;
    xs[1] = 0x11;
    reinterpret_cast<int32_t*>(*y)[0] = 0x20;
    EXPECT_EQ(engine->SetStateData(x, 2, y, 1, 5, 6, 7, 8, 9), 0);
    // With arguments 5 to 9, the words go 9, 8, 9, 7, x's count 2, 6, x's two words, y's count 1,
    // 5, and y's word.
    EXPECT_EQ(SimCards::ReceivedWords(dsp), (std::vector<int32_t>{9, 8, 9, 7, 2, 6, 0x10, 0x11, 1, 5, 0x20}));
    for (digiext::Handle h : {x, y, small})
        digiext::DisposeHandle(h);
}

TEST_F(DspCards, AccessLayerAnswersDriverTypesAndMissingAccessors)
{
    struct Case {
        int32_t cardType;
        int32_t driverType;
    } cases[] = {{10, 0x0430}, {18, 0xEE20}, {20, 0xEE80}, {21, 0xEE90}, {25, 0xEEC0}, {29, 0xEEC0}, {30, -1}};
    // Each card type maps to a driver type, and types 25 and 29 share one. Type 30 gives -1 with
    // status 0.
    for (const Case& c : cases) {
        int32_t type = 0;
        EXPECT_EQ(DSPToDriverType(Dsp(c.cardType), &type), 0);
        EXPECT_EQ(type, c.driverType) << c.cardType;
    }
    // Called with 0 and expected to return without failing.
    DestroyShell(0);
    const DsiRef dsp = Dsp(21);
    // A driver whose accessor is missing: -1, the out value untouched, no call.
    SimCards::InstallDsiModule();
    HostScript::AddModuleEntry("DSI.dll", "_DsiGetDSPClientVal@8", nullptr);
    ASSERT_EQ(BindDsi(), 0);
    SimCards::ClearTraffic();
    uint32_t value = 77;
    // Card type 21 is still reported as an Onyx card after the client-value call is refused.
    EXPECT_EQ(GetDSPClientVal(dsp, &value), -1);
    EXPECT_EQ(value, 77u);
    EXPECT_TRUE(SimCards::CallNames().empty());
    EXPECT_TRUE(IsOnyxCardDSP(dsp));
}

TEST_F(DspCards, DsiModeGoesThroughTheDriver)
{
    const DsiRef dsp = Dsp(26);
    UseDsiMode();
    SimCards::AddCodeResource(kDsiModuleDspCode, 1, {1, 2, 3});
    auto presto = Attached<CPrestoChipDSP>(dsp);
    // With DSI bound the engine has no host port. A shell command becomes one driver call whose
    // values are a command value, two zeros, the count 5 and the five shell words.
    EXPECT_TRUE(presto->IsDsiMode());
    EXPECT_EQ(presto->GetHostPort(), nullptr);
    presto->LoadShell(nullptr, 1);
    SimCards::ClearTraffic();
    presto->ShellCommand1(1, 2, 3, 4);
    const auto traffic = SimCards::Traffic();
    ASSERT_EQ(traffic.size(), 1u);
    EXPECT_EQ(traffic[0].what, "DsiDoHostCommandWithDataList");
    EXPECT_EQ(traffic[0].values, (std::vector<int64_t>{(13 + 74) * 2, 0, 0, 5, 1, 1, 2, 3, 0x801804}));
    presto->SetHostBit5();
    EXPECT_TRUE(presto->GetHostBit5());
    presto->Release();
}

TEST_F(DspCards, HostFlagsReachThePortOrTheDriverBits)
{
    // Flags 0 and 1 are control bits 3 and 4 on the port, host bits 4 and 5 at the driver.
    const DsiRef direct = Dsp(18), viaDriver = Dsp(21);
    auto engine = Attached<CProcessDSP>(direct);
    engine->SetHostFlag(0, true);
    engine->SetHostFlag(1, true);
    engine->SetHostFlag(0, false);
    // After flag 1 is set and flag 0 cleared, only bit 4 (0x10) remains, and clearing control bit
    // 4 turns flag 1 off again.
    EXPECT_EQ(SimCards::ControlRegister(direct), 0x10u);
    EXPECT_FALSE(engine->GetHostFlag(0));
    EXPECT_TRUE(engine->GetHostFlag(1));
    EXPECT_TRUE(engine->GetControlBit(4));
    engine->ClearControlBit(4);
    EXPECT_FALSE(engine->GetHostFlag(1));

    UseDsiMode();
    auto onyx = Attached<COnyxChipDSP>(viaDriver);
    // In DSI mode, flag 0 also shows up as 0x10 in the simulated control register, and the
    // untouched flag 2 reads false.
    onyx->SetHostFlag(0, true);
    EXPECT_EQ(SimCards::ControlRegister(viaDriver), 0x10u);
    EXPECT_TRUE(onyx->GetHostFlag(0));
    EXPECT_TRUE(onyx->GetControlBit(4));
    EXPECT_FALSE(onyx->GetHostFlag(2));
}

TEST_F(DspCards, PlainCallsFindTheEngineThroughTheClientValue)
{
    const DsiRef dsp = Dsp(18);
    SimCards::AddCodeResource(kDsiModuleDspCode, 0, {1, 2, 3});
    auto engine = Attached<CProcessDSP>(dsp);
    // No engine owns the DSP yet, and a null record is ignored.
    EXPECT_EQ(DoHostCommandForDSP(dsp, 2), 0);
    EXPECT_EQ(GetLo24ofS32ForDSP(0), -1);
    EXPECT_TRUE(SimCards::Commands(dsp).empty());
    engine->LoadShell(nullptr, 0);
    // Once LoadShell has stored the engine's client value, the plain calls find the engine and
    // reach the port. 0x800000 comes back sign-extended to -8388608.
    EXPECT_EQ(DoHostCommandForDSP(dsp, 2), 0);
    EXPECT_EQ(SimCards::Commands(dsp), (std::vector<int32_t>{18 + 2 + 128}));
    EXPECT_EQ(SendLo24of32ForDSP(dsp, 0x123456), 0);
    EXPECT_EQ(SimCards::ReceivedWords(dsp), (std::vector<int32_t>{0x123456}));
    SimCards::QueueReply(dsp, 0x800000);
    EXPECT_EQ(GetLo24ofS32ForDSP(dsp), -8388608);
}

} // namespace
