#pragma once
// Whole reads and writes on the descriptors between the scan and its scanner.
#include <string>

/** Appends what `fd` (non-blocking) holds now; false at end of file or on an
 *  error, true while more may come. */
bool ZVNReadAvailable(int fd, std::string& out);
/** Writes all of `text`; false when the other end is gone. A socket is sent
 *  to without SIGPIPE, so a peer that died makes it fail quietly. */
bool ZVNWriteAll(int fd, const std::string& text, bool socket = false);
/** Closes `fd` when open and marks it closed (-1). */
void ZVNCloseDescriptor(int& fd);
