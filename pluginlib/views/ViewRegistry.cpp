/*
 * Keeps one process-wide map from a name to a kind and a value, and fills it with the standard
 * view types, option keywords and command keywords during static initialisation. Every register
 * call writes through the map's subscript, so registering a name again replaces its earlier entry
 * of any kind. Every lookup goes through LookUpViewName; the creator calls only add a check that
 * the kind is the view-type kind. The short-string overloads turn the length-prefixed name into a
 * std::string and forward to the string versions.
 */
#include "ViewRegistry.h"

#include <map>

#include "CCustomView.h"

namespace ViewRegistry {

namespace {

struct Entry {
    uint16_t kind = 0;
    intptr_t value = 0;
};

// A function-local static, so the map exists before the static registration below first uses it,
// whatever order the files are initialised in.
std::map<std::string, Entry>& Entries()
{
    static std::map<std::string, Entry> entries;
    return entries;
}

std::string FromShort(const uint8_t* shortName)
{
    // Byte 0 is the length and the text follows, so {3,'T','o','p'} gives "Top"; a null pointer
    // gives an empty name.
    return shortName ? std::string(reinterpret_cast<const char*>(shortName + 1), shortName[0]) : std::string();
}

/** The standard names are in place before any host call. */
const bool standardNamesRegistered = (RegisterStandardViewTypes(), true);

} // namespace

Creator RegisterViewCreator(const std::string& name, Creator creator)
{
    Entries()[name] = Entry{kViewType, reinterpret_cast<intptr_t>(creator)};
    return creator;
}

Creator RegisterViewCreator(const uint8_t* shortName, Creator creator)
{
    return RegisterViewCreator(FromShort(shortName), creator);
}

intptr_t RegisterViewName(const std::string& name, uint16_t kind, intptr_t value)
{
    Entries()[name] = Entry{kind, value};
    return value;
}

intptr_t RegisterViewName(const uint8_t* shortName, uint16_t kind, intptr_t value)
{
    return RegisterViewName(FromShort(shortName), kind, value);
}

bool LookUpViewName(const std::string& name, uint16_t* kind, intptr_t* value)
{
    const auto it = Entries().find(name);
    if (it == Entries().end())
        return false;
    if (kind)
        *kind = it->second.kind;
    if (value)
        *value = it->second.value;
    return true;
}

bool LookUpViewName(const uint8_t* shortName, uint16_t* kind, intptr_t* value)
{
    return LookUpViewName(FromShort(shortName), kind, value);
}

Creator FindViewCreator(const std::string& name)
{
    uint16_t kind = 0;
    intptr_t value = 0;
    // A name registered as an option or command keyword answers null here, the same as an unknown
    // name.
    if (!LookUpViewName(name, &kind, &value) || kind != kViewType)
        return nullptr;
    return reinterpret_cast<Creator>(value);
}

CPlugInView* CreateView(const std::string& name)
{
    const Creator creator = FindViewCreator(name);
    // Null when no creator is registered; otherwise whatever the creator answers, null included.
    return creator != nullptr ? creator() : nullptr;
}

void RegisterStandardViewTypes()
{
    // View types. The library's other standard types (item lists, control
    // views, control editors, buttons, texts, pictures) are registered by
    // their own classes' registration below as they are built.
    RegisterViewCreator("Background", &CCustomView::Create);
    RegisterStandardControlViewTypes();

    static const struct {
        const char* name;
        int32_t number;
    } kOptions[] = {
        {"default", kDefault},       {"left", kLeft},
        {"right", kRight},           {"top", kTop},
        {"bottom", kBottom},         {"center", kCenter},
        {"reverse", kReverse},       {"cyclical", kCyclical},
        {"plate", kPlate},           {"inversePlate", kInversePlate},
        {"normal", kNormal},         {"clicked", kClicked},
        {"disabled", kDisabled},     {"editable", kEditable},
        {"horizontal", kHorizontal}, {"vertical", kVertical},
        {"round", kRound},           {"square", kSquare},
        {"frame", kFrame},           {"green", kGreen},
        {"darkGreen", kDarkGreen},   {"red", kRed},
        {"darkRed", kDarkRed},       {"blue", kBlue},
        {"darkBlue", kDarkBlue},     {"amber", kAmber},
        {"darkAmber", kDarkAmber},   {"ASCII", kASCII},
    };
    // All kinds share one map, so a keyword registered under the name of a view type would replace
    // that type's entry.
    for (const auto& option : kOptions)
        RegisterViewName(option.name, kOptionKeyword, option.number);
    static const struct {
        const char* name;
        int32_t number;
    } kCommands[] = {
        {"getList", kGetList},
        {"getString", kGetString},
        {"shortVersion", kShortVersion},
        {"longVersion", kLongVersion},
    };
    // Commands are stored with their numbers like options, differing only in kind.
    for (const auto& command : kCommands)
        RegisterViewName(command.name, kCommandKeyword, command.number);
}

} // namespace ViewRegistry
