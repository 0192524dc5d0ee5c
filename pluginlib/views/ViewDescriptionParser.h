#pragma once
#include <cstdint>
#include <string>

struct ItemRecord;
class CPlugInView;

/** Kinds of token of a view description. */
enum DescriptionTokenKind : int16_t {
    kBangToken = 0,
    kCharacterToken = 1, // 0 or 1 character between single quotes
    kFourCharToken = 2, // 4 characters between single quotes, first in the high byte
    kOptionToken = 3,
    kViewTypeToken = 4,
    kCommandToken = 5,
    kStringToken = 6, // a short string in the parser's pool
    kIntegerToken = 7,
    kRealToken = 8,
    kListToken = 9, // its value is its first inner token
};

/** One token: a singly linked chain per list. */
struct DescriptionToken {
    DescriptionToken* next = nullptr;
    int16_t kind = 0;
    /** Integer, character, code, keyword number, float bits, or the pool
     *  offset of a string; lists and view types use `pointer`. */
    int32_t value = 0;
    void* pointer = nullptr;
};

/**
 * The parser of one view description, "!Type[(group 1) (group 2) ...]",
 * and the cursor over its groups that the views' `InitFromDescription`
 * read in turn. Tokens and strings come from a fixed pool of 4096 bytes;
 * nothing of it outlives the parse, views keep only values. Identifiers
 * are looked up in the view registry. "getString", "shortVersion" and
 * "longVersion" expand to strings; "getList" (or any other command) makes
 * the text no description. [main thread]
 */
class ViewDescriptionParser {
public:
    static constexpr int kPoolSize = 4096;

    /** A parser over the text of an item (not owned; must outlive it). */
    explicit ViewDescriptionParser(const ItemRecord* item);

    /** True when the item's text is a valid description; the tokens are
     *  then in the parser and the group cursor at group 1. */
    bool Parse();

    const ItemRecord* GetItem() const { return item; }
    /** The head of the top-level tokens (the bang), null before a parse. */
    const DescriptionToken* GetTokens() const { return head; }
    /** The view type's creator of a parsed description. */
    void* GetCreator() const;

    /** Takes the next group: true and its first element in `first` (null
     *  for an empty group), false when no group is left. */
    bool NextGroup(const DescriptionToken** first);
    /** The next group's first element; -7053 when no group is left. */
    const DescriptionToken* RequireGroup();

    /** Values of tokens. */
    static float RealValue(const DescriptionToken* token);
    /** A string token's short string (length byte first). */
    const uint8_t* StringValue(const DescriptionToken* token) const;
    static std::string StringText(const ViewDescriptionParser& parser, const DescriptionToken* token);
    /** The first inner token of a list (null when empty). */
    static const DescriptionToken* ListFirst(const DescriptionToken* token);
    /** True for an integer or real token; its value as a double. */
    static bool IsNumber(const DescriptionToken* token);
    static double NumberValue(const DescriptionToken* token);

private:
    struct Failed { };
    DescriptionToken* NewToken();
    uint8_t* NewBytes(int count);
    int Peek() const;
    bool ReadList(char terminator, DescriptionToken** first);
    bool ReadToken(char terminator, DescriptionToken** out, bool* ended);
    bool ReadQuoted(char quote, std::string* text);
    void Expand(DescriptionToken** link);
    DescriptionToken* MakeStringToken(const std::string& text);

    const ItemRecord* item;
    DescriptionToken* head = nullptr;
    const char* cursor = nullptr;
    const char* end = nullptr;
    alignas(8) uint8_t pool[kPoolSize];
    int poolUsed = 0;
    const DescriptionToken* groupCursor = nullptr;
    bool groupsStarted = false;
};

/** The parse of a parser's item: true when it is a valid description. */
bool ParseDescription(ViewDescriptionParser& parser);

/** Makes the view that an item describes: the type's creator, then
 *  `SetEnabled` (not the disabled bit), `SetRect` (item rectangle),
 *  `InitFromItem` and `InitFromDescription`. A text that is no description
 *  answers null with `isDescription` false; so does a description whose
 *  groups the view refuses (the view is deleted). A null item, a missing
 *  creator or a creator answering null throw -7053. */
CPlugInView* ParseItemView(const ItemRecord* item, bool* isDescription);
