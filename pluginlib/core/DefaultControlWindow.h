#pragma once
#include <cstdint>

class CNoResourceView;
class CProcess;

/** A resource-less window listing the controls of a process, 400 pixels
 *  wide with rows 20 pixels apart from y = 10: per meter a gain meter and a
 *  clip light (ids from the two arrays, one pair per meter), then per
 *  control except the master bypass its name, a slider (continuous
 *  controls) or a text pop-up, and a text editor. Lines whose view type is
 *  not registered become empty static texts. An error deletes the window
 *  and passes on. [main thread] */
CNoResourceView* BuildDefaultControlWindow(CProcess* instance, const uint32_t* meterIds, const uint32_t* clipIds);
