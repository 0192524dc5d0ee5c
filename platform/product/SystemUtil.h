#pragma once
#include <cstdint>
#include <string>

/** The product's settings key; its values are "DATPath", "IRPath" and
 *  "HelpPath". */
inline constexpr char16_t kProductRegistryKey[] = u"Software\\Zelvorn\\kolGren Free";

/** Web site of the maker; the editor's pages and the online manual hang off it. */
inline constexpr char kMakerWebSite[] = "https://www.zelvorn.com";

/**
 * Reads one text value of a product settings key (the machine-wide system
 * file first, then the user's file, then the built-in defaults). True with
 * `out` set to the whole value; false with `out` unchanged when there is
 * none. view64 is accepted for the callers' sake and has no effect.
 */
bool ReadRegistryString(const std::u16string& key, const std::u16string& name, std::u16string& out,
                        bool view64 = false);

/**
 * A folder value `name` of the product's settings key ("DATPath", "IRPath"),
 * ending in '/' so that callers can append file names; `fallback` when the
 * key has no such value or the value is no text that converts to UTF-8.
 * Other failures (out of memory) are thrown.
 */
std::string ReadFolder(const char16_t* name, const std::string& fallback);

/** Opens a web page or document with the desktop's handler; true on success. */
bool OpenUrl(const std::string& target);

/**
 * Shows a message box through the installed message sink.
 * buttons: 1 Yes/No, 2 OK/Cancel, other OK. icon: 2 error, 1 warning, other
 * information. Answer: OK 1, Yes 2, No 3, Cancel 4, anything else 0.
 */
int ShowMessageBox(void* owner, const std::string& caption, const std::string& text, int icon, int buttons);

/** The four bytes of a code from the most significant one, ending at the
 *  first zero byte ('kgf1' gives "kgf1"). */
std::string FourCCToString(uint32_t code);

/** Opens the "HelpPath" document, or the online manual when that fails. */
void OpenHelp();
