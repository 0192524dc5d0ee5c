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

# The amplifier: the parent chain and the amplifier model.
add_library(kg_amp STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNKolGrenFreeParentDSP.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMesaBoogieDualRectFreeDSP.cpp
)
target_include_directories(kg_amp PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_amp PUBLIC kg_dspframe kg_dspblocks kg_tonestack kg_cabinet kg_tubes
  kg_tubes_core kg_reverbimpulse)
target_compile_options(kg_amp PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3>)

# One amplifier with its collaborators, assembled as the effect does, for
# the render tool, the tests and the benchmarks.
add_library(kg_amprig STATIC ${CMAKE_CURRENT_LIST_DIR}/AmpRig.cpp)
target_include_directories(kg_amprig PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_amprig PUBLIC kg_amp kgf_support)
