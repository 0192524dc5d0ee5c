#include "ViewRegistry.h"

#include "CButtonView.h"
#include "CCheckBoxView.h"
#include "CDialControlEditor.h"
#include "CItemListView.h"
#include "CPictureView.h"
#include "CProcessControlView.h"
#include "CRadioButtonView.h"
#include "CRadioGroupControlEditor.h"
#include "CScrollControlView.h"
#include "CSliderControlEditor.h"
#include "CStaticTextView.h"
#include "CTextControlEditor.h"
#include "CTextPopupControlEditor.h"
#include "CViewPopupControlEditor.h"

namespace ViewRegistry {

// The standard view types after "Background", in their order.
void RegisterStandardControlViewTypes()
{
    RegisterViewCreator("ItemList", &CItemListView::Create);
    RegisterViewCreator("ProcessControl", &CProcessControlView::Create);
    RegisterViewCreator("ScrollControl", &CScrollControlView::Create);
    RegisterViewCreator("Slider", &CSliderControlEditor::Create);
    RegisterViewCreator("Dial", &CDialControlEditor::Create);
    RegisterViewCreator("TextEditor", &CTextControlEditor::Create);
    RegisterViewCreator("RadioGroup", &CRadioGroupControlEditor::Create);
    RegisterViewCreator("TextPopup", &CTextPopupControlEditor::Create);
    RegisterViewCreator("Button", &CButtonView::Create);
    RegisterViewCreator("CheckBox", &CCheckBoxView::Create);
    RegisterViewCreator("RadioButton", &CRadioButtonView::Create);
    RegisterViewCreator("StaticText", &CStaticTextView::Create);
    RegisterViewCreator("Picture", &CPictureView::Create);
    RegisterViewCreator("ViewPopup", &CViewPopupControlEditor::Create);
}

} // namespace ViewRegistry
