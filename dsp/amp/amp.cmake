# The built-in reverb impulse: generated once at build time by
# kg-make-reverb-impulse (tools/) and compiled in as constant data.
set(KG_REVERB_IMPULSE_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated/ReverbImpulseData.cpp)
add_custom_command(
  OUTPUT ${KG_REVERB_IMPULSE_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND kg-make-reverb-impulse ${KG_REVERB_IMPULSE_CPP}
  DEPENDS kg-make-reverb-impulse
  COMMENT "Generating the built-in reverb impulse"
  VERBATIM)
add_library(kg_reverbimpulse STATIC ${KG_REVERB_IMPULSE_CPP})
target_include_directories(kg_reverbimpulse PUBLIC ${CMAKE_CURRENT_LIST_DIR})
