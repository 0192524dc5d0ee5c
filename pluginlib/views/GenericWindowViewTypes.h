#pragma once
// The view types that the generic window of a plug-in's controls
// (BuildDefaultControlWindow) names beyond the standard ones, so that every
// row of it shows: "StaticCustomText" (the control's name), a static text;
// "TextCustomPopupEditor" (a stepped control), a text pop-up;
// "PictBackgroundTextEditor" (the value as text), a text editor; and the
// face keyword "kEngraved" of the name's font group, which the text view
// takes without effect. Registering again changes nothing. [main thread]
namespace GenericWindowViewTypes {

/** Registers the names (replacing earlier entries of them). */
void Register();

} // namespace GenericWindowViewTypes
