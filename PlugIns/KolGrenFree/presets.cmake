# The user's preset file: its location under the documents folder and the
# property-list document that holds one preset bank per effect.
add_library(kgf_presets STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PresetFileLocation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNPlistDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNPlugInInterface.cpp
)
target_include_directories(kgf_presets PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kgf_presets PUBLIC kg_dspframe kgf_support PRIVATE tinyxml)
set_target_properties(kgf_presets PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
