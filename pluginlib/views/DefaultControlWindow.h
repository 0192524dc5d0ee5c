#pragma once
#include <cstdint>

class CNoResourceView;
class CProcess;

/** A resource-less window listing the controls of a plug-in instance,
 *  400 pixels wide, 20 pixels per row from y = 10: per meter a gain meter
 *  and a clip light (ids from the two arrays, one pair per meter; null
 *  arrays when the instance has no meters), then per control except the
 *  master bypass its name, a slider (continuous) or text pop-up (stepped),
 *  and a text editor, each bound to the control by its id. An error deletes
 *  the window and passes on. [main thread] */
CNoResourceView* BuildDefaultControlWindow(CProcess* instance, const uint32_t* meterIds, const uint32_t* clipIds);
