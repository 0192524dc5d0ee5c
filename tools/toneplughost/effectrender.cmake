# The render and demo commands render through kolGren Free; the factory
# presets' values come from an amplifier of the same build.
target_sources(toneplug-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/EffectRender.cpp)
target_link_libraries(toneplug-host PRIVATE kg_amprig kg_pluginlib_base)
add_dependencies(toneplug-host kg_tubedata kg_ir_files)
