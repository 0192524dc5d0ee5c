#pragma once
#include "CZVNEffectCustomUI.h"

class CZVNEffectProcessSpecific;

/** The custom UI that creates its editor (a `CZVNGUIEditorRTAS` for the
 *  process) at construction, before any window exists, and deletes it
 *  first at destruction. [main thread] */
class CZVNEffectCustomUIInit : public CZVNEffectCustomUI {
public:
    explicit CZVNEffectCustomUIInit(CZVNEffectProcessSpecific* process);
    ~CZVNEffectCustomUIInit() override;
};
