#pragma once
#include <cstdint>
#include <string>

class CPlugInView;

/**
 * The library's one registry of names used by view descriptions: a
 * case-sensitive name maps to a kind and a value. View types (kind 4) map
 * to a creator, option keywords (kind 3) and command keywords (kind 5) to
 * small numbers. Registering a name again replaces its entry; entries are
 * never removed while the library is loaded. The standard names are
 * registered during static initialisation, before any host call.
 * [main thread] once the library runs.
 */
namespace ViewRegistry {

/** A creator: takes nothing and answers a new view (null when memory is
 *  short). */
using Creator = CPlugInView* (*)();

/** Kinds of entry. */
enum Kind : uint16_t { kOptionKeyword = 3, kViewType = 4, kCommandKeyword = 5 };

/** Option keywords. */
enum Option : int32_t {
    kLeft = 0,
    kRight = 1,
    kTop = 2,
    kBottom = 3,
    kCenter = 4,
    kDefault = 5,
    kReverse = 6,
    kCyclical = 7,
    kPlate = 8,
    kNormal = 9,
    kClicked = 10,
    kDisabled = 11,
    kInversePlate = 12,
    kEditable = 13,
    kHorizontal = 14,
    kVertical = 15,
    kRound = 16,
    kSquare = 17,
    kFrame = 18,
    kGreen = 19,
    kDarkGreen = 20,
    kRed = 21,
    kDarkRed = 22,
    kBlue = 23,
    kDarkBlue = 24,
    kAmber = 25,
    kDarkAmber = 26,
    kASCII = 27,
};

/** Command keywords. */
enum Command : int32_t { kGetList = 0, kGetString = 1, kShortVersion = 2, kLongVersion = 3 };

/** Sets `name` to a view type with `creator`; answers the creator. */
Creator RegisterViewCreator(const std::string& name, Creator creator);
/** The same with the name as a short string (length byte first). */
Creator RegisterViewCreator(const uint8_t* shortName, Creator creator);
/** Sets `name` to a kind and value; answers the value. */
intptr_t RegisterViewName(const std::string& name, uint16_t kind, intptr_t value);
intptr_t RegisterViewName(const uint8_t* shortName, uint16_t kind, intptr_t value);
/** True and both outputs filled when `name` is registered; false with the
 *  outputs untouched otherwise. */
bool LookUpViewName(const std::string& name, uint16_t* kind, intptr_t* value);
bool LookUpViewName(const uint8_t* shortName, uint16_t* kind, intptr_t* value);

/** The creator of a registered view type, or null. */
Creator FindViewCreator(const std::string& name);
/** A new view of a registered type, or null when the name is not a view
 *  type or the creator fails. */
CPlugInView* CreateView(const std::string& name);

/** Registers the library's standard view types, option keywords and
 *  command keywords (runs at static initialisation; again only in tests). */
void RegisterStandardViewTypes();
/** The part of `RegisterStandardViewTypes` that registers the item-list,
 *  control-view, control-editor, button, text and picture types in their
 *  standard order (after "Background"). */
void RegisterStandardControlViewTypes();

} // namespace ViewRegistry
