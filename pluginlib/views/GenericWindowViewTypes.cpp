/*
 * Registers the three view creators and the option keyword that the generic control window's
 * descriptions name.
 */
#include "GenericWindowViewTypes.h"

#include "CStaticTextView.h"
#include "CTextControlEditor.h"
#include "CTextPopupControlEditor.h"
#include "ViewRegistry.h"

namespace GenericWindowViewTypes {

namespace {
constexpr int32_t kEngravedOption = 28;
}

void Register()
{
    ViewRegistry::RegisterViewCreator("StaticCustomText", &CStaticTextView::Create);
    ViewRegistry::RegisterViewCreator("TextCustomPopupEditor", &CTextPopupControlEditor::Create);
    ViewRegistry::RegisterViewCreator("PictBackgroundTextEditor", &CTextControlEditor::Create);
    // Registers kEngraved as an option keyword with the value 28.
    ViewRegistry::RegisterViewName("kEngraved", ViewRegistry::kOptionKeyword, kEngravedOption);
}

} // namespace GenericWindowViewTypes
