#include "IZVNUnknown.h"

#include <gtest/gtest.h>

namespace {

class Probe : public IZVNUnknown {
public:
    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override
    {
        return AnswerQuery(iid, IID_IZVNModule, out);
    }
};

TEST(InterfaceId, WordsAreStoredMostSignificantByteFirst)
{
    const auto& b = IID_IZVNController.Bytes();
    const uint8_t expected[16] = {0x3E, 0x70, 0xDF, 0xDB, 0xCF, 0xDB, 0xA8, 0x40,
                                  0xB8, 0x30, 0xFC, 0x49, 0x36, 0xB1, 0xD8, 0x33};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(b[i], expected[i]) << i;
    EXPECT_EQ(IID_IZVNUnknown.Word(2), 0xC0000000u);
    EXPECT_EQ(IID_IZVNUnknown.Bytes()[15], 0x46);
}

TEST(InterfaceId, FrameworkIdentifiers)
{
    struct Case {
        const char* name;
        const ZVN_FUID& id;
        uint32_t words[4];
    };
    const Case cases[] = {
        {"unknown", IID_IZVNUnknown, {0x00000000, 0x00000000, 0xC0000000, 0x00000046}},
        {"controller", IID_IZVNController, {0x3E70DFDB, 0xCFDBA840, 0xB830FC49, 0x36B1D833}},
        {"connection", IID_IZVNConnection, {0x5424D411, 0x3A0C0949, 0xA7462B7F, 0x7EDA783A}},
        {"message", IID_IZVNMessage, {0xA72317CE, 0x5074F540, 0xAA10FD66, 0xB78DF326}},
        {"module", IID_IZVNModule, {0x1DBD2EA2, 0x6D321E41, 0x9C88C772, 0x328D6C5F}},
    };
    for (const auto& c : cases) {
        for (int w = 0; w < 4; ++w)
            EXPECT_EQ(c.id.Word(w), c.words[w]) << c.name << " word " << w;
        for (const auto& other : cases)
            EXPECT_EQ(c.id == other.id, &c == &other) << c.name << " against " << other.name;
    }
}

TEST(InterfaceId, QueryAnswersOwnAndBaseIdWithTheSameObject)
{
    auto probe = std::make_shared<Probe>();
    std::shared_ptr<IZVNUnknown> out;
    EXPECT_EQ(probe->queryInterface(IID_IZVNUnknown, out), 0);
    EXPECT_EQ(out.get(), probe.get());
    EXPECT_EQ(probe.use_count(), 2) << "the answer shares ownership";
    out.reset();
    EXPECT_EQ(probe->queryInterface(IID_IZVNModule, out), 0);
    EXPECT_EQ(out.get(), probe.get());
}

TEST(InterfaceId, IdDifferingInTheLastByteOnlyIsRefused)
{
    auto bytes = IID_IZVNModule.Bytes();
    bytes[15] ^= 0x01;
    Probe probe;
    std::shared_ptr<IZVNUnknown> out;
    EXPECT_EQ(probe.queryInterface(ZVN_FUID(bytes), out), -1);
    EXPECT_EQ(out, nullptr) << "the out pointer is left unchanged";
    EXPECT_EQ(probe.queryInterface(IID_IZVNMessage, out), -1);
}

TEST(InterfaceId, UnownedObjectAnswersANonOwningPointer)
{
    Probe probe;
    std::shared_ptr<IZVNUnknown> out;
    ASSERT_EQ(probe.queryInterface(IID_IZVNUnknown, out), 0);
    EXPECT_EQ(out.get(), &probe);
    out.reset(); // must not delete the stack object
}

} // namespace
