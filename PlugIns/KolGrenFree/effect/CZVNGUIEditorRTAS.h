#pragma once
#include "CZVNKolGrenFreeCommonGUI.h"
#include "CZVNKolGrenFreeGUIEditor.h"

class CZVNEffectProcessSpecific;

/** The editor bound to one effect process: the begin and end of a user's
 *  edit become the host's touch and release of that control (indexes below
 *  34 only, so a host records the edit as automation), and the panel's
 *  meters and lamps read the process's published levels and flags.
 *  [main thread] */
class CZVNGUIEditorRTAS : public CZVNKolGrenFreeGUIEditor, public PanelIndicatorSource {
public:
    /** Highest control index below which edits are framed by touch and
     *  release. */
    static constexpr int32_t kFirstUntouchedIndex = 34;

    explicit CZVNGUIEditorRTAS(CZVNEffectProcessSpecific* process);
    ~CZVNGUIEditorRTAS() override;

    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    /** During a long operation of the frame (an open menu): the process's
     *  idle and the host's yield. */
    void doIdleStuff() override;

    PanelIndicators ReadPanelIndicators() override;
    void ClearLearnSignal(float level) override;

private:
    CZVNEffectProcessSpecific* process;
};
