#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

/** The text forms of the property-list store and the few conveniences over
 *  TinyXML that it needs. The parsers throw CZVNPlistError on text that does
 *  not convert.
 *
 *  Threads: every function may be called from any thread. */
namespace zvnplist {

/** Decimal text of a 32-bit signed number. */
std::string FormatInteger(int32_t value);

/** The general (%g) form with 17 significant digits, trailing zeros dropped,
 *  exponent written with a sign and three digits ("1e+020"). */
std::string FormatReal(double value);

/** As FormatReal with 9 significant digits. */
std::string FormatReal(float value);

/** The whole text as a 32-bit signed number. */
int32_t ParseInteger(const std::string& text);

/** The whole text as a double; a text holding "INF" (any case) is infinity
 *  (negative with a leading "-"). */
double ParseDouble(const std::string& text);

/** As ParseDouble for a float. */
float ParseFloat(const std::string& text);

/** Standard Base64 (A-Z, a-z, 0-9, "+", "/", "=" padding), one line. */
std::string EncodeBase64(const std::vector<char>& bytes);

/** Decodes standard Base64. Blanks, tabs and line breaks anywhere are skipped
 *  (other tools wrap long data); the first "=" ends the data. Any other
 *  character outside the alphabet, or a final group of one character, is an
 *  error. */
std::vector<char> DecodeBase64(const std::string& text);

/** How deep elements of a property-list text may nest. The configuration tree
 *  needs a few dozen levels; the parser recurses once per level, so a deeper
 *  text is refused before it is parsed. */
inline constexpr int kMaxNesting = 256;

/** Throws CZVNPlistError when the elements of the XML `text` nest deeper than
 *  `limit`. Comments, CDATA sections, declarations and quoted attribute values
 *  are skipped; other faults are left for the parser to report. */
void CheckNesting(const std::string& text, int limit = kMaxNesting);

/** The next sibling element of `element`, or null. */
const TiXmlElement* NextElement(const TiXmlElement& element);

/** The text of an element ("" when it has none). */
std::string ElementText(const TiXmlElement& element);

/** Appends a new element with the given name (and text, when given) to
 *  `parent` and answers it. */
TiXmlElement* AppendElement(TiXmlElement& parent, const char* name);
TiXmlElement* AppendElement(TiXmlElement& parent, const char* name, const std::string& text);

/** Whether `text` is valid UTF-8, the only text a property list holds. */
bool IsUtf8(const std::string& text);

/** Appends a text as a `string` element when it is UTF-8, else its bytes as a
 *  `data` element: a property list holds UTF-8 only, and a file name on Linux
 *  may hold any byte. What it writes, TextOf reads back exactly. */
TiXmlElement* AppendText(TiXmlElement& parent, const std::string& text);

/** The text of a `string` element, or the bytes of a `data` element, in
 *  `text`; false (and `text` unchanged) for any other element. Throws
 *  CZVNPlistError on `data` that is not Base64. */
bool TextOf(const TiXmlElement& element, std::string& text);

} // namespace zvnplist
