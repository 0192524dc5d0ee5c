#pragma once
// Small helpers of the plug-in library. Any thread unless said.
#include <cstddef>
#include <cstdint>
#include <string>

/** Busy-waits until the host's 64-bit tick clock has advanced by `ticks`. */
void SpinWait(uint32_t ticks);

/** The module instance that the library entry keeps. [main thread] */
void SetModuleInstance(void* instance);
void GetModuleInstance(void** out);

/** The `bitCount` (0 to 32) low bits of `value`, most significant first, as
 *  "1" and "0" characters. */
std::string BitsToString(uint32_t value, int32_t bitCount);
/** The value of a string of "1" and "0", the last character being bit 0;
 *  characters 33 and more from the end have no bit to set. Any other
 *  character throws CDAEError -7401. */
uint32_t StringToBits(const char* text);

/** Copy 32 bytes from / into the host's 32-byte exchange block. */
void CopyFromHostRecord(void* destination32);
void CopyToHostRecord(const void* source32);

/** One entry of a text table; a null text ends the table. */
struct KeyedText {
    int32_t key;
    const char* text;
};
/** The text of the last entry with the key (empty when none) as a Pascal
 *  string in a 32-byte buffer; 0 when the text is not empty, else -7000. */
int32_t LookupTextByKey(int32_t key, uint8_t* dst32, const KeyedText* table);

/** The first 10 characters of `name`, a blank and the decimal number, cut to
 *  fit `capacity` bytes with the terminator. */
void FormatShortNameWithNumber(char* dst, std::size_t capacity, const char* name, int32_t number);
