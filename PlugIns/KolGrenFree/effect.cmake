# The maker's effect layer: the effect group with its three types, the
# effect processes (real time and offline) over the amplifier, the controls
# and the input-level learning. The plug-in library (RTAS/) links it.
add_library(kgf_effect STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNEffectGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNEffectGroupSpecific.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNEffectProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNEffectProcessSpecific.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNEffectProcessRTAS.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNEffectProcessAS.cpp
)
target_include_directories(kgf_effect PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kgf_effect PUBLIC kg_pluginlib kg_amp kg_cabinet kg_tubes kgf_datcatalogue kgf_presets
  kgf_support ${CMAKE_DL_LIBS})
set_target_properties(kgf_effect PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
