#pragma once
#include <QString>

/** Names of the 128 MIDI control-change controllers and the texts the
 *  control routes dialog shows for them and for parameter ranges. */
namespace zvnmidinames {

/** The controller's name ("---" for numbers without one); `number` 0..127. */
const QString& ControllerName(int number);
/** "<number>: <name>", e.g. "7: Channel Volume (formerly Main Volume)";
 *  empty outside 0..127. */
QString ControllerText(int number);
/** A range value 0..127 as a whole percentage: 64 reads "50 %". */
QString RangePercent(int value);

} // namespace zvnmidinames
