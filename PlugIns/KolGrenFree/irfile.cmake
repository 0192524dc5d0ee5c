# Reader and writer of the scrambled impulse-response files (".zvnenc").
add_library(kgf_irfile STATIC ScrambledFloatFile.cpp)
target_include_directories(kgf_irfile PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kgf_irfile PUBLIC kgf_support)
