/*
 * Turns description texts of the form !Name[(group)(group)...], held in static-text item records,
 * into views made by creators registered in ViewRegistry. Item builds such a record, and Parse
 * runs ParseItemView on it while checking that the isDescription flag agrees with whether a view
 * came back. GroupProbe lets a test see the tokens of the second group as the parser delivered
 * them. SetUp resets the scripted host and registers the probe under two names; later tests may
 * add or replace creators, and registrations are never removed.
 */
#include "CCustomView.h"
#include "CDAEError.h"
#include "CNoResourceView.h"
#include "ItemRecord.h"
#include "ResourceFileScope.h"
#include "ViewDescriptionParser.h"
#include "ViewRegistry.h"
#include "hostlibs/HostScript.h"
#include "platform/FourCC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

using kg::hostlibs::HostScript;

namespace {

/** A described view that keeps the elements of its second group. */
class GroupProbe : public CCustomView {
public:
    // The base class reads the first group (id and plate options). The next group then arrives as
    // a linked list of tokens. Reals go through RealValue, strings through StringText, and every
    // other kind, including characters and options, stores its raw value as a number.
    void InitFromDescription(ViewDescriptionParser& parser) override
    {
        CCustomView::InitFromDescription(parser);
        const DescriptionToken* first = nullptr;
        // A description with only one group leaves all three vectors empty.
        if (!parser.NextGroup(&first))
            return;
        for (const DescriptionToken* t = first; t != nullptr; t = t->next) {
            kinds.push_back(t->kind);
            if (t->kind == kRealToken)
                numbers.push_back(ViewDescriptionParser::RealValue(t));
            else if (t->kind == kStringToken)
                strings.push_back(ViewDescriptionParser::StringText(parser, t));
            else
                numbers.push_back(t->value);
        }
    }
    std::vector<int16_t> kinds;
    std::vector<double> numbers;
    std::vector<std::string> strings;
};

CPlugInView* CreateProbe()
{
    // Uses nothrow new, so a failed allocation returns null instead of throwing.
    return new (std::nothrow) GroupProbe();
}
CPlugInView* CreatePlain()
{
    return new (std::nothrow) CCustomView();
}

std::vector<uint8_t> Item(const std::string& text, bool disabled = false)
{
    // The header is followed by a length byte and the text, which is not terminated.
    std::vector<uint8_t> bytes(kItemHeaderSize + 1 + text.size());
    auto* item = reinterpret_cast<ItemRecord*>(bytes.data());
    // A fixed rectangle, which the test below expects to see unchanged on the parsed view.
    item->rect = Rect{1, 2, 3, 4};
    item->type = uint8_t(kStaticTextItem | (disabled ? kItemDisabled : 0));
    item->data[0] = uint8_t(text.size());
    std::memcpy(item->data + 1, text.data(), text.size());
    return bytes;
}

/** The view a text describes, or null. */
std::unique_ptr<CPlugInView> Parse(const std::string& text)
{
    const auto bytes = Item(text);
    bool isDescription = true;
    std::unique_ptr<CPlugInView> view(ParseItemView(reinterpret_cast<const ItemRecord*>(bytes.data()), &isDescription));
    // A text that yields a view must report itself as a description, and a text that yields none
    // must not.
    EXPECT_EQ(isDescription, view != nullptr) << text;
    return view;
}

GroupProbe* AsProbe(const std::unique_ptr<CPlugInView>& view)
{
    return dynamic_cast<GroupProbe*>(view.get());
}

class ViewDescription : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostScript::Reset();
        ViewRegistry::RegisterViewCreator("Probe", &CreateProbe);
        ViewRegistry::RegisterViewCreator("NoUIView", &CreateProbe);
    }
    void TearDown() override { HostScript::Reset(); }
};

TEST_F(ViewDescription, TheEditorsLineMakesTheRegisteredView)
{
    // NoUIView is registered to make a probe, so the line builds a GroupProbe.
    auto view = Parse("!NoUIView[('NoID')]");
    ASSERT_NE(AsProbe(view), nullptr);
    EXPECT_EQ(view->GetID(), kg::FourCC("NoID"));
    Rect r;
    view->GetRect(&r);
    EXPECT_EQ(r, (Rect{1, 2, 3, 4}));
    EXPECT_TRUE(view->IsEnabled());
}

TEST_F(ViewDescription, NumbersStringsAndCharactersReadAsTheirTokens)
{
    // The second group mixes every token kind. "- 3" is one integer, -3, even with a space after
    // the minus sign, and the character tokens read as 9 and 0.
    auto view = Parse("!Probe[('NoID')(-.5 0x1F 05 - 3, 2.25 '\\t' '' \"a\\nb\" center)]");
    GroupProbe* probe = AsProbe(view);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->kinds, (std::vector<int16_t>{kRealToken, kIntegerToken, kIntegerToken, kIntegerToken, kRealToken,
                                                  kCharacterToken, kCharacterToken, kStringToken, kOptionToken}));
    // The numbers hold every token but the string, in order, so the option center reads as
    // ViewRegistry::kCenter.
    EXPECT_EQ(probe->numbers, (std::vector<double>{-0.5, 31, 5, -3, 2.25, 9, 0, ViewRegistry::kCenter}));
    EXPECT_EQ(probe->strings, std::vector<std::string>{"a\nb"});
}

TEST_F(ViewDescription, CommasStandAnywhereBetweenElements)
{
    // Commas after a group, between elements, doubled, and at the end must all give the same
    // result as plain blanks.
    auto commas = Parse("!Probe[('NoID'),(1,2,,3),]");
    auto blanks = Parse("!Probe[('NoID') (1 2 3)]");
    ASSERT_NE(AsProbe(commas), nullptr);
    ASSERT_NE(AsProbe(blanks), nullptr);
    EXPECT_EQ(AsProbe(commas)->numbers, AsProbe(blanks)->numbers);
    EXPECT_EQ(AsProbe(commas)->numbers, (std::vector<double>{1, 2, 3}));
}

TEST_F(ViewDescription, TextsThatAreNoDescription)
{
    const char* texts[] = {
        "!Background[('ab')]", // a two-character code
        "!Probe[('NoID')(getList)]", // a command that is refused
        "!Probe[('NoID')(\"open)]", // no closing quote
        "!Probe[('NoID')('\\q')]", // an unknown escape
        "!Unknown[('NoID')]", // not registered
        "!Probe[('NoID') 5]", // a group that is no list
        "!Probe[('NoID')] extra", // more after the groups
        "Probe[('NoID')]", // no bang
        "!Probe[(5)]", // group 1 without an id
        "!Probe[('NoID' left)]", // group 1 with another option
        "!Probe[]", // no group 1
        "plain static text",
    };
    // Each text must give no view and report that it is no description; Parse checks both.
    for (const char* text : texts)
        EXPECT_EQ(Parse(text), nullptr) << text;
}

TEST_F(ViewDescription, FirstGroupSetsIdAndPlate)
{
    ViewRegistry::RegisterViewCreator("Plain", &CreatePlain);
    // The first group carries the id, the plate option and the number 3, which becomes the view's
    // own colour scheme.
    auto plate = Parse("!Plain[('abcd' plate 3)]");
    auto* custom = dynamic_cast<CCustomView*>(plate.get());
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->GetID(), kg::FourCC("abcd"));
    EXPECT_TRUE(custom->IsPlate());
    EXPECT_FALSE(custom->IsInversePlate());
    EXPECT_EQ(custom->GetOwnColorScheme(), 3);
    auto inverse = Parse("!Background[('wxyz' inversePlate)]");
    ASSERT_NE(inverse, nullptr);
    EXPECT_TRUE(dynamic_cast<CCustomView*>(inverse.get())->IsInversePlate());
}

TEST_F(ViewDescription, RegisteringANameAgainReplacesItsCreator)
{
    ViewRegistry::RegisterViewCreator("Dial", &CreatePlain);
    // The second registration of the same name is the one that is used.
    ViewRegistry::RegisterViewCreator("Dial", &CreateProbe);
    EXPECT_NE(AsProbe(Parse("!Dial[('NoID')]")), nullptr);
    uint16_t kind = 0;
    intptr_t value = 0;
    ASSERT_TRUE(ViewRegistry::LookUpViewName("inversePlate", &kind, &value));
    EXPECT_EQ(kind, ViewRegistry::kOptionKeyword);
    EXPECT_EQ(value, 12);
    // The same lookup takes a length-prefixed name: the first byte, 9, is the length of
    // "getString".
    const uint8_t shortName[] = {9, 'g', 'e', 't', 'S', 't', 'r', 'i', 'n', 'g'};
    ASSERT_TRUE(ViewRegistry::LookUpViewName(shortName, &kind, &value));
    EXPECT_EQ(kind, ViewRegistry::kCommandKeyword);
    EXPECT_EQ(value, 1);
    // A value the failed lookup below must leave untouched.
    kind = 77;
    EXPECT_FALSE(ViewRegistry::LookUpViewName("dial", &kind, &value)); // names are case-sensitive
    EXPECT_EQ(kind, 77);
}

const digiext::FileSpec* TestResourceFile()
{
    // The lambda runs only once, so every call returns the same spec.
    static digiext::FileSpec spec = [] {
        digiext::FileSpec s{};
        digiext::MakeFileSpecFromPath("/views/library.so.rsr", &s);
        return s;
    }();
    return &spec;
}

TEST_F(ViewDescription, CommandsExpandToStringsFromTheLibrary)
{
    // A list of two strings: the count bytes 2 and 0, then "hi" and "tab\t!", where the second
    // holds a literal backslash and t.
    const std::vector<uint8_t> list = {2, 0, 2, 'h', 'i', 6, 't', 'a', 'b', '\\', 't', '!'};
    HostScript::AddResource("/views/library.so.rsr", kg::FourCC("STR#"), 500, "", list);
    SetPlugInFileSpecSource(&TestResourceFile);
    auto view = Parse("!Probe[('NoID')(getString(500 1) getString(500 2) shortVersion)]");
    // The source is cleared at once, so later tests do not read this library.
    SetPlugInFileSpecSource(nullptr);
    GroupProbe* probe = AsProbe(view);
    ASSERT_NE(probe, nullptr);
    ASSERT_EQ(probe->strings.size(), 3u);
    EXPECT_EQ(probe->strings[0], "hi");
    EXPECT_EQ(probe->strings[1], "tab\t!"); // read again as a quoted string
    // shortVersion expands to a text with exactly three dots.
    EXPECT_EQ(std::count(probe->strings[2].begin(), probe->strings[2].end(), '.'), 3);
    // getString with only one number is not a description.
    EXPECT_EQ(Parse("!Probe[('NoID')(getString(500))]"), nullptr);
}

TEST_F(ViewDescription, ResourceLessWindowAddsViewsFromLines)
{
    CNoResourceView window;
    // SetSize(960, 625) gives the rectangle 0, 0, 624, 959, so each far edge is one less than the
    // size.
    window.SetSize(960, 625);
    Rect r;
    window.GetRect(&r);
    EXPECT_EQ(r, (Rect{0, 0, 624, 959}));
    // Given the same 960 and 625, the added view's far edges come out at 625 and 960, and false
    // leaves it disabled.
    CPlugInView* editor = window.AddViewFromText("!NoUIView[('NoID')]", 0, 0, 960, 625, false);
    ASSERT_NE(dynamic_cast<GroupProbe*>(editor), nullptr);
    EXPECT_EQ(editor->GetOwner(), &window);
    EXPECT_FALSE(editor->IsEnabled());
    editor->GetRect(&r);
    EXPECT_EQ(r, (Rect{0, 0, 625, 960}));

    // Backquotes delimit a string that may contain blanks.
    CPlugInView* quoted = window.AddViewFromText("!Probe[('NoID')(`two words`)]", 10, 10, 5, 5, true);
    ASSERT_NE(dynamic_cast<GroupProbe*>(quoted), nullptr);
    EXPECT_EQ(dynamic_cast<GroupProbe*>(quoted)->strings, std::vector<std::string>{"two words"});
    EXPECT_TRUE(quoted->IsEnabled());

    // A text that is no description still gives a view owned by the window, but not one from a
    // registered creator.
    CPlugInView* placeholder = window.AddViewFromText("not a description", 0, 0, 10, 10, true);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(dynamic_cast<GroupProbe*>(placeholder), nullptr);
    EXPECT_EQ(placeholder->GetOwner(), &window);
    EXPECT_TRUE(window.AddViewFromTextInclusive("!Probe[('NoID')]", 0, 0, 11, 11, true));
}

TEST_F(ViewDescription, AMissingItemOrCreatorIsAnError)
{
    bool isDescription = true;
    // A null item throws rather than returning null.
    EXPECT_THROW(ParseItemView(nullptr, &isDescription), CDAEError);
    // A name registered with a null creator parses, but making its view fails with error code
    // -7053.
    ViewRegistry::RegisterViewCreator("Broken", nullptr);
    const auto bytes = Item("!Broken[('NoID')]");
    try {
        ParseItemView(reinterpret_cast<const ItemRecord*>(bytes.data()), &isDescription);
        FAIL() << "a null creator";
    } catch (const CDAEError& e) {
        EXPECT_EQ(e.ErrorCode(), -7053);
    }
}

} // namespace
