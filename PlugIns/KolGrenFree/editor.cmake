# The editor's building blocks over the drawing layer: the shared bitmap
# store with the embedded skin, the panel's knob with its companion, the
# microphone position control, the about view, the idle timer, the control
# set base and the value texts.
add_library(kgf_editor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNGUIContainerInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNKolGrenFreeGUIContainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAnimKnob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPositionControl3DanimShadowPos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CAboutView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorIdleTimer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParameterValueText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNKolGrenFreeCtrlBaseSet.cpp
)
target_include_directories(kgf_editor PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# kgf_skin (the embedded bitmaps) is made by tools/skin.cmake.
target_link_libraries(kgf_editor PUBLIC kg_vstgui kgf_skin kg_dspframe kg_platform)
set_target_properties(kgf_editor PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
