/*
 * Binds the shared amp editor to one effect process, which serves as its effect, its plug-in
 * interface and the source of its amp model. User edits on controls below index 34 become the
 * process's touch and release, and the panel's meters and lamps are read from the process and its
 * amp model.
 */
#include "CZVNGUIEditorRTAS.h"

#include "CZVNEffectProcessSpecific.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"

CZVNGUIEditorRTAS::CZVNGUIEditorRTAS(CZVNEffectProcessSpecific* p)
    : CZVNKolGrenFreeGUIEditor(p, p, p ? p->GetAmpModel() : nullptr), process(p)
{
    if (controlSet)
        controlSet->SetIndicatorSource(this);
}

// Unregisters here, before the base destructor tears the panel down, so the panel holds no pointer
// to an editor that is already partly destroyed.
CZVNGUIEditorRTAS::~CZVNGUIEditorRTAS()
{
    if (controlSet)
        controlSet->SetIndicatorSource(nullptr);
}

void CZVNGUIEditorRTAS::beginEdit(int32_t index)
{
    if (process && index < kFirstUntouchedIndex)
        process->TouchControl(index);
}

void CZVNGUIEditorRTAS::endEdit(int32_t index)
{
    if (process && index < kFirstUntouchedIndex)
        process->ReleaseControl(index);
}

void CZVNGUIEditorRTAS::doIdleStuff()
{
    if (process)
        process->IdleWithHost();
}

PanelIndicators CZVNGUIEditorRTAS::ReadPanelIndicators()
{
    PanelIndicators now;
    if (!process)
        return now;
    now.levelsValid = process->ReadPanelLevels(now.levels);
    if (CZVNMesaBoogieDualRectFreeDSP* model = process->GetAmpModel()) {
        now.learning = model->IsLearning();
        now.learnSignal = model->GetClipIndicatorFlag() != 0;
        now.learnLevel = model->GetClipIndicatorValue();
        now.gateClosed = model->IsGateClosed();
    }
    return now;
}

void CZVNGUIEditorRTAS::ClearLearnSignal(float level)
{
    if (process && process->GetAmpModel())
        process->GetAmpModel()->SetClipIndicator(0, level);
}
