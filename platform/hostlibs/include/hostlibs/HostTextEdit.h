#pragma once
// Text-editing records of the host's drawing layer: one editable text in a
// rectangle of a port, with a selection, a blinking caret, keys and clicks;
// and the host's scrap of kind 'TEXT'. [main thread]
#include <cstdint>

#include "hostlibs/HostDrawing.h"

namespace digiext {

struct TERecord;
using TEHandle = TERecord*;

/** A new empty record drawing in the current port with its font, size,
 *  face and colours; `dest` is where the text is laid out, `view` what is
 *  shown of it. Null without a current port. */
TEHandle TENew(const Rect& dest, const Rect& view);
void TEDispose(TEHandle te);
/** Replaces the text (selection at its end). */
void TESetText(const char* text, int32_t length, TEHandle te);
/** The text's length and a copy of up to `max` bytes of it into `out`
 *  (not terminated); answers the full length. */
int32_t TEGetText(TEHandle te, char* out, int32_t max);
/** Selects bytes [start, end) (clamped to the text). */
void TESetSelect(int32_t start, int32_t end, TEHandle te);
void TEGetSelection(TEHandle te, int32_t* start, int32_t* end);
/** A typed character: printable characters replace the selection; 8 (back
 *  space) deletes the selection or the character before the caret; 28 and
 *  29 move the caret left and right; 13 inserts a line break; others are
 *  ignored. */
void TEKey(uint8_t character, TEHandle te);
/** Inserts text in place of the selection. */
void TEInsert(const char* text, int32_t length, TEHandle te);
/** A click at a local point: places the caret there, or with `extend`
 *  extends the selection to it. */
void TEClick(Point where, bool extend, TEHandle te);
/** Blinks the caret of an active record with an empty selection. */
void TEIdle(TEHandle te);
/** Whether the caret is drawn now (an active record with an empty
 *  selection whose blink is in its visible half). */
bool TECaretShown(TEHandle te);
void TEActivate(TEHandle te);
void TEDeactivate(TEHandle te);
bool TEIsActive(TEHandle te);
/** Draws the part of the record inside `area`. */
void TEUpdate(const Rect& area, TEHandle te);
/** Sets the justification (the values of `TETextBox`). */
void TESetAlignment(int16_t justification, TEHandle te);

/** The host scrap: its 'TEXT' content (up to `max` bytes into `out`, not
 *  terminated); answers the full length, or -102 when it holds no text. */
int32_t GetScrapText(char* out, int32_t max);
/** Replaces the scrap's content with text. */
void PutScrapText(const char* text, int32_t length);

} // namespace digiext
