#pragma once
#include "ZVNSoloRackDialogs.h"

/** The factories of tonehost's own dialogs (preferences, MIDI control
 *  routes), for CZVNSoloRackMainWnd::SetDialogFactories. [main thread] */
ZVNSoloRackDialogs ZVNMakeSoloRackDialogs();

/** Loads the dialogs' Czech translation ("solorackdialogs_cs.qm" beside the
 *  program or in the installed translations) when the system language is
 *  Czech. Once per process; missing files leave the texts untranslated. */
void ZVNLoadDialogTranslation();
