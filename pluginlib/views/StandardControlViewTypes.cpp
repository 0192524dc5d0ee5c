#include "ViewRegistry.h"

namespace ViewRegistry {

// The standard view types after "Background", in their order: "ItemList",
// "ProcessControl", "ScrollControl", "Slider", "Dial", "TextEditor",
// "RadioGroup", "TextPopup", "Button", "CheckBox", "RadioButton",
// "StaticText", "Picture", "ViewPopup". Each is registered here once its
// class exists; until then a description naming it is no description.
void RegisterStandardControlViewTypes()
{
}

} // namespace ViewRegistry
