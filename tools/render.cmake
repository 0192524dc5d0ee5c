# Writes the built-in reverb impulse as C++ source; the amplifier library
# compiles the result (see dsp/amp/CMakeLists.txt).
add_executable(kg-make-reverb-impulse ${CMAKE_CURRENT_LIST_DIR}/MakeReverbImpulse.cpp)
target_link_libraries(kg-make-reverb-impulse PRIVATE kg_toolcommon)

# Renders sound files (and the built-in demo clip) through the amplifier.
pkg_check_modules(KG_RENDER_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
add_executable(kg-render ${CMAKE_CURRENT_LIST_DIR}/RenderMain.cpp)
target_link_libraries(kg-render PRIVATE kg_amprig kg_toolcommon PkgConfig::KG_RENDER_SNDFILE)
# The tool reads the build tree's tube data and impulse-response files.
add_dependencies(kg-render kg_tubedata kg_ir_files)
