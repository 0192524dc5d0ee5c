#pragma once
// Texts of the command-line host: four-character codes and the library's
// result codes as the user reads them.
#include <cstdint>
#include <optional>
#include <string>

namespace toneplughost {

/** The four characters of a code, most significant first; bytes outside
 *  printable ASCII show as '?'. */
std::string FourCCText(uint32_t code);

/** A code from exactly four characters ("tgRT"); none otherwise. */
std::optional<uint32_t> ParseFourCC(const std::string& text);

/** "code -7125 (no effect type with that id)"; unknown codes without text. */
std::string ResultText(int32_t code);

} // namespace toneplughost
