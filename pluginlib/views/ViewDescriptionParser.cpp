/*
 * Parses a view description stored in an item's data into a linked chain of tokens held in the
 * parser's fixed pool, then builds the view the description names. Parse reads the tokens:
 * registry names, numbers, quoted strings and codes, and nested lists. It then expands command
 * tokens into strings and checks the shape "! type (groups...)". After a successful Parse,
 * GetCreator gives the view type's creator, and NextGroup walks the groups in order. String tokens
 * hold offsets into the pool, so they are readable only through this parser.
 */
#include "ViewDescriptionParser.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>

#include "CCustomView.h"
#include "CDAEError.h"
#include "ItemRecord.h"
#include "LibraryErrorCodes.h"
#include "LibraryVersionText.h"
#include "ViewRegistry.h"
#include "hostlibs/DigiExt.h"

namespace {
bool IsBlank(int c)
{
    // Commas count as blanks, so list elements may be separated by commas or white space alike.
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',';
}
bool IsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}
} // namespace

ViewDescriptionParser::ViewDescriptionParser(const ItemRecord* itemIn) : item(itemIn)
{
}

DescriptionToken* ViewDescriptionParser::NewToken()
{
    // Tokens start on 8-byte boundaries; for example, poolUsed 13 rounds up to 16. A full pool
    // throws Failed, which Parse turns into false.
    poolUsed = (poolUsed + 7) & ~7;
    if (poolUsed + int(sizeof(DescriptionToken)) > kPoolSize)
        throw Failed{};
    auto* token = new (pool + poolUsed) DescriptionToken;
    poolUsed += int(sizeof(DescriptionToken));
    return token;
}

uint8_t* ViewDescriptionParser::NewBytes(int count)
{
    // Raw bytes are not aligned here; the next NewToken realigns before placing a token.
    if (poolUsed + count > kPoolSize)
        throw Failed{};
    uint8_t* bytes = pool + poolUsed;
    poolUsed += count;
    return bytes;
}

int ViewDescriptionParser::Peek() const
{
    // Past the end this returns 0, which the readers treat like a zero byte in the text, as the
    // end.
    return cursor < end ? static_cast<unsigned char>(*cursor) : 0;
}

// Appends the text that follows the opening quote at the cursor, decoding backslash escapes, until
// the matching quote. It returns false on an unlisted escape, on a backslash at the end, or on
// reaching the end or a zero byte without the closing quote.
bool ViewDescriptionParser::ReadQuoted(char quote, std::string* text)
{
    ++cursor; // the opening quote
    while (cursor < end && *cursor != 0) {
        char c = *cursor++;
        if (c == quote)
            return true;
        if (c == '\\') {
            if (cursor >= end)
                return false;
            switch (*cursor++) {
            case '\'':
                c = '\'';
                break;
            case '\\':
                c = '\\';
                break;
            case 'a':
                c = 7;
                break;
            case 'b':
                c = 8;
                break;
            case 'f':
                c = 12;
                break;
            case 'n':
                c = 10;
                break;
            case 'r':
                c = 13;
                break;
            case 't':
                c = 9;
                break;
            case 'v':
                c = 11;
                break;
            default:
                return false;
            }
        }
        text->push_back(c);
    }
    return false; // no closing quote
}

DescriptionToken* ViewDescriptionParser::MakeStringToken(const std::string& text)
{
    // Longer text cannot be counted by the single length byte.
    if (text.size() > 255)
        throw CDAEError(LibraryError::kConsistency);
    uint8_t* bytes = NewBytes(int(text.size()) + 1);
    bytes[0] = uint8_t(text.size());
    std::memcpy(bytes + 1, text.data(), text.size());
    DescriptionToken* token = NewToken();
    token->kind = kStringToken;
    // The token keeps the text's offset within the pool rather than a pointer; StringValue turns
    // that offset back into the length-prefixed bytes.
    token->value = int32_t(bytes - pool);
    return token;
}

// Reads one token into *out; false when reading ends. `ended` is set when
// it ended exactly at the terminator (consumed) or, for the whole text, at
// its end.
bool ViewDescriptionParser::ReadToken(char terminator, DescriptionToken** out, bool* ended)
{
    while (cursor < end && IsBlank(Peek()))
        ++cursor;
    const int c = Peek();
    *ended = false;
    // A zero marks the end of the text. This is a normal end only for the top-level read, whose
    // terminator is 0; inside a list it means the list was never closed.
    if (c == 0) {
        *ended = terminator == 0;
        return false;
    }
    // The matching closer is consumed, so the enclosing read continues after it.
    if (terminator != 0 && c == terminator) {
        ++cursor;
        *ended = true;
        return false;
    }
    // A name is a letter followed by letters and digits. An unknown name returns false with
    // `ended` unset, which fails every enclosing read and so the whole parse.
    if (IsLetter(c)) {
        std::string name;
        while (IsLetter(Peek()) || IsDigit(Peek()))
            name.push_back(char(*cursor++));
        uint16_t kind = 0;
        intptr_t value = 0;
        if (!ViewRegistry::LookUpViewName(name, &kind, &value))
            return false;
        DescriptionToken* token = NewToken();
        token->kind = int16_t(kind);
        token->value = int32_t(value);
        // View-type tokens also keep the registry value as a pointer; GetCreator returns it, and
        // ParseItemView calls it as the creator.
        if (kind == ViewRegistry::kViewType)
            token->pointer = reinterpret_cast<void*>(value);
        *out = token;
        return true;
    }
    if (IsDigit(c) || c == '.' || c == '-') {
        bool negative = false;
        // Blanks may follow the minus, so "- 5" reads as -5.
        if (c == '-') {
            negative = true;
            ++cursor;
            while (cursor < end && IsBlank(Peek()))
                ++cursor;
            if (!IsDigit(Peek()) && Peek() != '.')
                return false;
        }
        DescriptionToken* token = NewToken();
        // "0x" with no hex digits reads as 0. Hex input always yields an integer, never a real.
        if (Peek() == '0' && cursor + 1 < end && (cursor[1] == 'x' || cursor[1] == 'X')) {
            cursor += 2;
            uint32_t value = 0;
            while (std::isxdigit(Peek())) {
                const int d = Peek();
                value = value * 16 + uint32_t(IsDigit(d) ? d - '0' : (std::tolower(d) - 'a' + 10));
                ++cursor;
            }
            token->kind = kIntegerToken;
            token->value = negative ? -int32_t(value) : int32_t(value);
        } else {
            int64_t whole = 0;
            while (IsDigit(Peek()))
                whole = whole * 10 + (*cursor++ - '0');
            // A decimal point makes a real token whose float bits are copied into the value field.
            // For example, "2.5" is 2 + 5 x 0.1, and ".5" is 0.5.
            if (Peek() == '.') {
                ++cursor;
                double value = double(whole);
                double scale = 0.1;
                while (IsDigit(Peek())) {
                    value += (*cursor++ - '0') * scale;
                    scale *= 0.1;
                }
                float real = float(negative ? -value : value);
                token->kind = kRealToken;
                std::memcpy(&token->value, &real, sizeof real);
            } else {
                token->kind = kIntegerToken;
                token->value = int32_t(negative ? -whole : whole);
            }
        }
        *out = token;
        return true;
    }
    // Either bracket opens a list that only its matching bracket closes, so "(1 2]" fails; the
    // list token points to the list's first element.
    if (c == '(' || c == '[') {
        ++cursor;
        DescriptionToken* first = nullptr;
        if (!ReadList(c == '(' ? ')' : ']', &first))
            return false;
        DescriptionToken* token = NewToken();
        token->kind = kListToken;
        token->pointer = first;
        *out = token;
        return true;
    }
    if (c == '\'') {
        std::string text;
        // Single quotes hold zero, one or four characters. Four characters pack with the first in
        // the high byte, so 'PICT' gives 0x50494354. Zero or one give a character token, with 0
        // for empty. Two, three or more than four fail.
        if (!ReadQuoted('\'', &text) || text.size() == 2 || text.size() == 3 || text.size() > 4)
            return false;
        DescriptionToken* token = NewToken();
        if (text.size() == 4) {
            token->kind = kFourCharToken;
            uint32_t code = 0;
            for (char ch : text)
                code = (code << 8) | uint8_t(ch);
            token->value = int32_t(code);
        } else {
            token->kind = kCharacterToken;
            token->value = text.empty() ? 0 : uint8_t(text[0]);
        }
        *out = token;
        return true;
    }
    if (c == '"') {
        std::string text;
        if (!ReadQuoted('"', &text))
            return false;
        *out = MakeStringToken(text);
        return true;
    }
    if (c == '!') {
        ++cursor;
        DescriptionToken* token = NewToken();
        token->kind = kBangToken;
        *out = token;
        return true;
    }
    return false;
}

bool ViewDescriptionParser::ReadList(char terminator, DescriptionToken** first)
{
    // Each token is linked through a pointer to the previous next field, which keeps source order
    // without walking the chain. The result is true only when reading stopped at the terminator,
    // or at the text's end for terminator 0.
    DescriptionToken** link = first;
    *first = nullptr;
    for (;;) {
        DescriptionToken* token = nullptr;
        bool ended = false;
        if (!ReadToken(terminator, &token, &ended))
            return ended;
        *link = token;
        link = &token->next;
    }
}

// Rewrites the chain in place: it recurses into lists and puts a string token where each command
// stood, relinking through `link`.
void ViewDescriptionParser::Expand(DescriptionToken** link)
{
    while (*link != nullptr) {
        DescriptionToken* token = *link;
        if (token->kind == kListToken) {
            auto* inner = static_cast<DescriptionToken*>(token->pointer);
            Expand(&inner);
            token->pointer = inner;
        } else if (token->kind == kCommandToken) {
            DescriptionToken* replacement = nullptr;
            DescriptionToken* after = token->next;
            // GetString needs a following list whose first two elements are integers; they go to
            // GetIndString as its two numbers. The argument list is consumed together with the
            // command.
            if (token->value == ViewRegistry::kGetString) {
                const DescriptionToken* list = token->next;
                const DescriptionToken* a = list && list->kind == kListToken ? ListFirst(list) : nullptr;
                const DescriptionToken* b = a ? a->next : nullptr;
                if (!a || !b || a->kind != kIntegerToken || b->kind != kIntegerToken)
                    throw CDAEError(LibraryError::kConsistency);
                uint8_t text[256] = {};
                // The string comes from the library's resources, and the previous resource file is
                // restored right after the read.
                const int16_t previous = CCustomView::UseLibraryResources();
                digiext::GetIndString(text, int16_t(a->value), int16_t(b->value));
                CCustomView::RestoreResources(previous);
                // The text plus its two added quotes must stay under 256 characters.
                if (text[0] + 2 >= 256)
                    throw CDAEError(LibraryError::kConsistency);
                // The text is read again as a quoted string, escapes and all.
                std::string quoted = "\"" + std::string(reinterpret_cast<char*>(text + 1), text[0]) + "\"";
                // The outer cursor and end are saved and pointed at the quoted copy so that
                // ReadQuoted can decode it, then restored before the outer parse goes on.
                const char* savedCursor = cursor;
                const char* savedEnd = end;
                cursor = quoted.data();
                end = quoted.data() + quoted.size();
                std::string value;
                const bool ok = ReadQuoted('"', &value);
                cursor = savedCursor;
                end = savedEnd;
                if (!ok)
                    throw Failed{};
                replacement = MakeStringToken(value);
                // Skipping past the argument list drops it from the chain along with the command.
                after = list->next;
            } else if (token->value == ViewRegistry::kShortVersion || token->value == ViewRegistry::kLongVersion) {
                // The short and long version commands both give the same dotted four-part text.
                char version[64] = {};
                GetLibraryVersionText(version, sizeof version);
                replacement = MakeStringToken(version);
            } else {
                // Any other command value is a consistency error.
                throw CDAEError(LibraryError::kConsistency);
            }
            replacement->next = after;
            *link = replacement;
            token = replacement;
        }
        // The loop advances past the token or its replacement, so a replacement string is never
        // expanded again.
        link = &token->next;
    }
}

bool ViewDescriptionParser::Parse()
{
    // Resetting here lets Parse run again on the same parser, discarding the earlier tokens and
    // the group walk.
    head = nullptr;
    poolUsed = 0;
    groupCursor = nullptr;
    groupsStarted = false;
    if (item == nullptr)
        return false;
    // The text is bounded by the item's length byte, so a description holds at most 255
    // characters.
    const uint8_t length = item->DataLength();
    cursor = reinterpret_cast<const char*>(item->Data());
    end = cursor + length;
    try {
        DescriptionToken* first = nullptr;
        // At the top level a stray closing bracket, an unknown name or any malformed token makes
        // this false.
        if (!ReadList(0, &first))
            return false;
        Expand(&first);
        // The expanded chain must be exactly a bang, a view-type token and one list whose every
        // element is itself a list, one per group. Anything after the group list fails.
        const DescriptionToken* bang = first;
        if (!bang || bang->kind != kBangToken)
            return false;
        const DescriptionToken* type = bang->next;
        if (!type || type->kind != kViewTypeToken)
            return false;
        const DescriptionToken* groups = type->next;
        if (!groups || groups->kind != kListToken || groups->next != nullptr)
            return false;
        for (const DescriptionToken* g = ListFirst(groups); g != nullptr; g = g->next)
            if (g->kind != kListToken)
                return false;
        // head is set only on success, so GetCreator and NextGroup find nothing after a failed
        // parse.
        head = first;
        return true;
    } catch (const Failed&) {
        return false;
    } catch (const CDAEError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void* ViewDescriptionParser::GetCreator() const
{
    // The creator is the pointer of the view-type token, which is second in the chain.
    return head && head->next ? head->next->pointer : nullptr;
}

bool ViewDescriptionParser::NextGroup(const DescriptionToken** first)
{
    if (head == nullptr)
        return false;
    // The first call starts at the first group. Later calls continue from there, and only a new
    // Parse rewinds the walk.
    if (!groupsStarted) {
        groupsStarted = true;
        groupCursor = ListFirst(head->next->next);
    }
    if (groupCursor == nullptr)
        return false;
    // A null `first` still advances to the next group.
    if (first)
        *first = ListFirst(groupCursor);
    groupCursor = groupCursor->next;
    return true;
}

const DescriptionToken* ViewDescriptionParser::RequireGroup()
{
    const DescriptionToken* first = nullptr;
    // Running out of groups is a null-object error.
    if (!NextGroup(&first))
        throw CDAEError(LibraryError::kNullObject);
    return first;
}

float ViewDescriptionParser::RealValue(const DescriptionToken* token)
{
    float value = 0;
    if (token)
        std::memcpy(&value, &token->value, sizeof value);
    return value;
}

const uint8_t* ViewDescriptionParser::StringValue(const DescriptionToken* token) const
{
    static const uint8_t kEmpty[1] = {0};
    // Anything other than a string token with an offset inside the pool yields a static empty
    // text, so callers always get a length byte to read.
    if (token == nullptr || token->kind != kStringToken || token->value < 0 || token->value >= kPoolSize)
        return kEmpty;
    return pool + token->value;
}

std::string ViewDescriptionParser::StringText(const ViewDescriptionParser& parser, const DescriptionToken* token)
{
    const uint8_t* s = parser.StringValue(token);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

const DescriptionToken* ViewDescriptionParser::ListFirst(const DescriptionToken* token)
{
    return token && token->kind == kListToken ? static_cast<const DescriptionToken*>(token->pointer) : nullptr;
}

bool ViewDescriptionParser::IsNumber(const DescriptionToken* token)
{
    return token && (token->kind == kIntegerToken || token->kind == kRealToken);
}

double ViewDescriptionParser::NumberValue(const DescriptionToken* token)
{
    if (token == nullptr)
        return 0;
    // Integers convert exactly. Reals come from their stored float, so 0.1 reads back as the float
    // nearest 0.1, not the double.
    return token->kind == kRealToken ? double(RealValue(token)) : double(token->value);
}

bool ParseDescription(ViewDescriptionParser& parser)
{
    return parser.Parse();
}

// Returns null with isDescription false when the item's data is not a valid description. A valid
// description whose creator is missing, or returns null, throws. A failure while setting up the
// view deletes it and returns null. On success the caller owns the view.
CPlugInView* ParseItemView(const ItemRecord* item, bool* isDescription)
{
    if (item == nullptr)
        throw CDAEError(LibraryError::kNullObject);
    if (isDescription)
        *isDescription = false;
    // The parser is freed when this function returns, so InitFromDescription is the last point
    // where its tokens can be read.
    auto parser = std::make_unique<ViewDescriptionParser>(item);
    if (!parser->Parse())
        return nullptr;
    auto creator = reinterpret_cast<ViewRegistry::Creator>(parser->GetCreator());
    if (creator == nullptr)
        throw CDAEError(LibraryError::kNullObject);
    CPlugInView* view = creator();
    if (view == nullptr)
        throw CDAEError(LibraryError::kNullObject);
    try {
        // Setup order: enabled state from bit 7 of the type byte, then the rectangle, the item
        // data, and last the parsed groups.
        view->SetEnabled(!item->IsDisabled());
        view->SetRect(item->rect);
        view->InitFromItem(item);
        if (auto* custom = dynamic_cast<CCustomView*>(view))
            custom->InitFromDescription(*parser);
    } catch (const CDAEError&) {
        delete view;
        return nullptr;
    } catch (const std::bad_alloc&) {
        delete view;
        return nullptr;
    }
    if (isDescription)
        *isDescription = true;
    return view;
}
