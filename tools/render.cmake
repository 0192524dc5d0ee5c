# Writes the built-in reverb impulse as C++ source; the amplifier library
# compiles the result (see dsp/amp/amp.cmake).
add_executable(kg-make-reverb-impulse ${CMAKE_CURRENT_LIST_DIR}/MakeReverbImpulse.cpp)
