#pragma once
#include <string>

/** Text conversion and path parts of the host. Text is UTF-8 in narrow
 *  strings and UTF-16 in wide ones; the "ANSI code page" is UTF-8 here.
 *  Paths use "/" (the Linux separator) and "\" (paths written on Windows).
 *
 *  Threads: pure functions; any thread. */

/** UTF-8 to UTF-16; text that is not valid UTF-8 gives empty. */
std::u16string Utf8ToWide(const std::string& text);
/** UTF-16 to UTF-8; text with an unpaired surrogate gives empty. */
std::string WideToUtf8(const std::u16string& text);
/** The "ANSI" forms: the same conversions (the code page is UTF-8). */
std::u16string AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::u16string& text);

/** Everything up to and including the last separator ("/" or "\"); empty
 *  when there is none. */
std::u16string ExtractFolderW(const std::u16string& path);
/** The text after the last "." of the file name (after the last separator);
 *  empty when the file name has no ".". */
std::u16string ExtractExtensionW(const std::u16string& path);
/** The file name without its extension: the text between the last separator
 *  and the last "." of the file name. */
std::u16string ExtractBaseNameW(const std::u16string& path);

/** Narrow forms: the separator is "/" when the path holds one, else "\". */
/** Everything up to and including the last separator; empty when none. */
std::string ExtractFolder(const std::string& path);
/** The text after the last separator. */
std::string ExtractFileName(const std::string& path);
/** The text after the last "." of the file name; empty when it has none. */
std::string ExtractExtension(const std::string& path);
/** The file name without its extension. */
std::string ExtractBaseName(const std::string& path);
/** The text before the first separator (the first component, not the
 *  folder: ExtractFolder gives the folder). */
std::string ExtractPathHead(const std::string& path);
