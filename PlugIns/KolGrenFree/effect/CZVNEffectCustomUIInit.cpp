/*
 * Creates the editor together with the UI. On destruction it detaches the window before deleting
 * the editor, because detaching calls the editor's close.
 */
#include "CZVNEffectCustomUIInit.h"

#include "CZVNEffectProcessSpecific.h"
#include "CZVNGUIEditorRTAS.h"

CZVNEffectCustomUIInit::CZVNEffectCustomUIInit(CZVNEffectProcessSpecific* process) : CZVNEffectCustomUI(process)
{
    editor = new CZVNGUIEditorRTAS(process);
}

CZVNEffectCustomUIInit::~CZVNEffectCustomUIInit()
{
    DetachWindow();
    delete editor;
    editor = nullptr;
}
