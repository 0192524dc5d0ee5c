# The editor window of the effect: the amp panel's control set, the preset
# menus, the editor, the custom UI that puts it into the host's window and
# the library view that draws through it. Part of the effect layer itself,
# since the process creates its custom UI.
target_sources(kgf_effect PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CZVNPresetSaveContainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PresetMenuManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNKolGrenFreeCommonGUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMesaBoogieDualRectGUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNKolGrenFreeGUIEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNGUIEditorRTAS.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNEffectCustomUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNEffectCustomUIInit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNEffectView.cpp
)
target_link_libraries(kgf_effect PUBLIC kgf_editor)
