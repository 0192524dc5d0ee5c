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
